// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/data/recent_tables.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QSettings>

#include <memory>
#include <vector>

namespace quenda {

namespace {

const char* const kSettingsKey = "tabelasRecentes";

// The user's settings of the program: ~/.config/Quenda/Quenda.conf on Linux.
QSettings UserSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quenda"),
                     QStringLiteral("Quenda"));
}

// Resolves a relative path against the working directory and removes "." and ".." parts, so
// "tabelas/../dados.fdt" and "dados.fdt" give the same entry in Add and Remove.
QString Absolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

RecentTables::RecentTables(QObject* parent) : QObject(parent) {}

// Cleans what was read without writing it back: empty entries go, a repeated path keeps only its
// first (newest) place, and the list is cut to kMaxEntries.
QStringList RecentTables::Files() const {
    QStringList files = UserSettings().value(QLatin1String(kSettingsKey)).toStringList();
    files.removeAll(QString());
    files.removeDuplicates();
    while (files.size() > kMaxEntries)
        files.removeLast();
    return files;
}

void RecentTables::Add(const QString& path) {
    if (path.isEmpty()) return;
    const QString file = Absolute(path);
    QStringList files = Files();
    // Reopening the file already on top stores nothing and emits no Changed, so the menus are not
    // rebuilt.
    if (!files.isEmpty() && files.front() == file) return;
    // Moves an existing entry to the top instead of duplicating it: with [a, b, c], adding c gives
    // [c, a, b].
    files.removeAll(file);
    files.prepend(file);
    // With kMaxEntries files already listed, a new one pushes out the oldest.
    while (files.size() > kMaxEntries)
        files.removeLast();
    Store(files);
}

void RecentTables::Remove(const QString& path) {
    QStringList files = Files();
    // Tries the path as given, then its absolute form; settings are written and Changed emitted
    // only when one of them removed something.
    if (files.removeAll(path) == 0 && files.removeAll(Absolute(path)) == 0) return;
    Store(files);
}

void RecentTables::Store(const QStringList& files) {
    {
        // The settings object is destroyed before Changed is emitted, which writes the value out
        // before handlers read the list again.
        QSettings settings = UserSettings();
        settings.setValue(QLatin1String(kSettingsKey), files);
    }
    emit Changed();
}

void ListRecentTables(QMenu& menu, QAction* before, RecentTables& recent,
                      std::function<void(const QString&)> open) {
    // The items of the list, replaced as a whole on every change.
    auto items = std::make_shared<std::vector<QPointer<QAction>>>();
    // QPointers let the rebuild, which outlives this call, notice a deleted menu or anchor; a null
    // anchor makes insertAction append at the end.
    QPointer<QMenu> target(&menu);
    QPointer<QAction> anchor(before);
    auto rebuild = [items, target, anchor, &recent, open] {
        // Deleted later: the item picked may be the one still emitting its
        // signal (a missing file is taken off the list from its handler).
        for (const QPointer<QAction>& a : *items) {
            if (!a) continue;
            if (target) target->removeAction(a);
            // Clears the name so a lookup of "TabelaRecente1" finds only the new item, not the one
            // awaiting deletion.
            a->setObjectName(QString());
            a->deleteLater();
        }
        items->clear();
        if (!target) return;
        const QStringList files = recent.Files();
        // An empty list leaves no separator either.
        if (files.isEmpty()) return;
        auto insert = [&](QAction* a) {
            target->insertAction(anchor, a);
            items->emplace_back(a);
        };
        auto* separator = new QAction(target);
        separator->setSeparator(true);
        insert(separator);
        for (int i = 0; i < files.size(); ++i) {
            const QString& file = files[i];
            const QFileInfo info(file);
            QString name = info.fileName();
            // A literal '&' is doubled so it shows instead of marking a shortcut: "a&b.fdt"
            // becomes "a&&b.fdt".
            name.replace(QLatin1Char('&'), QStringLiteral("&&"));
            // The third file "dados.fdt" reads "&3 dados.fdt", with 3 as its shortcut key.
            auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name), target);
            a->setObjectName(QStringLiteral("TabelaRecente%1").arg(i + 1));
            a->setToolTip(QDir::toNativeSeparators(file));
            a->setStatusTip(QDir::toNativeSeparators(file));
            a->setData(file);
            QObject::connect(a, &QAction::triggered, target, [open, file] { open(file); });
            insert(a);
        }
    };
    // The connection lives only as long as the menu; the first call fills it now.
    QObject::connect(&recent, &RecentTables::Changed, &menu, rebuild);
    rebuild();
}

} // namespace quenda

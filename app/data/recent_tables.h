// SPDX-License-Identifier: GPL-3.0-or-later
//
// The tables opened last, listed in the "Arquivo" menus.
//
// RecentTables keeps the last kMaxEntries files opened (a table file, or a
// spreadsheet imported), newest first, in the user's settings, so that the
// list survives the run. ListRecentTables shows the list as items of a menu,
// rebuilt whenever the list changes; each window that has an "Arquivo" menu
// calls it once, and both open the picked file through the data window.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

namespace quenda {

class RecentTables : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 8;

    explicit RecentTables(QObject* parent = nullptr);

    // Newest first, as absolute paths.
    QStringList Files() const;
    // Puts `path` at the top (once), keeping the kMaxEntries newest.
    void Add(const QString& path);
    void Remove(const QString& path);

signals:
    void Changed();

private:
    void Store(const QStringList& files);
};

// Lists `recent` in `menu` just above `before`, after a separator of its own:
// "&1 dados.fdt", "&2 ...", each with its folder in the tooltip and status
// tip, object names "TabelaRecente1", ... The list follows every change.
// Picking an item calls `open` with its path.
void ListRecentTables(QMenu& menu, QAction* before, RecentTables& recent,
                      std::function<void(const QString&)> open);

} // namespace quenda

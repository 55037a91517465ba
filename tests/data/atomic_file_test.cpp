// SPDX-License-Identifier: GPL-3.0-or-later
//
// A save killed before its rename leaves its temporary file beside the table;
// the next successful save of that file removes such leftovers, and only those.
#include "data/atomic_file.h"

#include "common/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quenda {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Sets a file's modification time `seconds` from now.
void Touch(const fs::path& p, long seconds) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const timespec times[2] = {{now.tv_sec + seconds, 0}, {now.tv_sec + seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// A save of `target` killed half-way: a child process writes part of the new
// contents and dies without renaming (nor running any destructor).
void KilledSave(const fs::path& target) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        AtomicFile f(target.string());
        f.Write("metade do novo");
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
}

TEST(AtomicFile, TheNextSaveRemovesTheLeftoversOfInterruptedSavesOfTheSameFile) {
    testing_util::TempDir dir;
    const fs::path table = dir.Path() / "ensaio.fdt";
    WriteAll(table, "antigo");
    KilledSave(table);
    KilledSave(table);
    // Those two left their temporary files; the table is intact.
    std::set<std::string> names = Names(dir.Path());
    ASSERT_EQ(names.size(), 3u);
    std::set<std::string> leftovers;
    for (const auto& n : names)
        if (n != "ensaio.fdt") {
            EXPECT_EQ(n.rfind(".ensaio.fdt.salvando-", 0), 0u) << n;
            leftovers.insert(n);
            Touch(dir.Path() / n, -60); // interrupted a minute ago
        }
    EXPECT_EQ(ReadAll(table), "antigo");

    // Files the cleanup must leave alone: another table's leftover, names that
    // only resemble the pattern, a folder, and the temporary file of a save of
    // the same table still running in another process (written after this save began).
    const std::vector<std::string> others = {
        ".outro.fdt.salvando-Ab12Cd",   ".ensaio.fdt.salvando-Ab12C",
        ".ensaio.fdt.salvando-Ab12Cd9", "ensaio.fdt.salvando-Ab12Cd",
        ".ensaio.fdt.salvando-Ab-2Cd",  ".ensaio.fdt.bak.salvando-Ab12Cd"};
    for (const auto& n : others) {
        WriteAll(dir.Path() / n, "x");
        Touch(dir.Path() / n, -60);
    }
    fs::create_directory(dir.Path() / ".ensaio.fdt.salvando-Pasta1");
    Touch(dir.Path() / ".ensaio.fdt.salvando-Pasta1", -60);
    WriteAll(dir.Path() / ".ensaio.fdt.salvando-Agora1", "em curso");
    Touch(dir.Path() / ".ensaio.fdt.salvando-Agora1", 60);

    AtomicFile save(table.string());
    save.Write("novo");
    save.Commit();

    EXPECT_EQ(ReadAll(table), "novo");
    std::set<std::string> expected(others.begin(), others.end());
    expected.insert({"ensaio.fdt", ".ensaio.fdt.salvando-Pasta1", ".ensaio.fdt.salvando-Agora1"});
    EXPECT_EQ(Names(dir.Path()), expected);
}

TEST(AtomicFile, AFailedSaveRemovesNoLeftovers) {
    // Only a successful save cleans up: a save abandoned before Commit removes
    // its own temporary file and nothing else.
    testing_util::TempDir dir;
    const fs::path table = dir.Path() / "ensaio.fdt";
    WriteAll(table, "antigo");
    KilledSave(table);
    for (const auto& n : Names(dir.Path()))
        Touch(dir.Path() / n, -60);
    const auto before = Names(dir.Path());
    {
        AtomicFile save(table.string());
        save.Write("novo");
    }
    EXPECT_EQ(Names(dir.Path()), before);
    EXPECT_EQ(ReadAll(table), "antigo");
}

} // namespace
} // namespace quenda

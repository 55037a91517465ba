// SPDX-License-Identifier: GPL-3.0-or-later
//
// Writing a file so that it is either complete or untouched.
//
// The content goes to a new file beside the target (same folder, so the final
// rename stays on one file system); Commit() flushes it to disk and renames it
// over the target. If anything fails before that, the temporary file is removed
// and the previous file, if any, is as it was. A replaced file keeps its
// permissions; a new one gets the usual 0666 minus the umask.
//
// The temporary file is named ".NAME.salvando-XXXXXX". A save killed before
// its rename leaves it behind; the next successful save of the same file
// removes such leftovers (only those of that file, and only ones older than
// the save itself).
#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

namespace quenda {

class AtomicFile {
public:
    // Creates the temporary file; throws TableFileError when it cannot.
    explicit AtomicFile(std::string target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // For libraries that write a file by name: the temporary file's path.
    // Such a library may replace that file (it stays a plain file); Commit()
    // takes whatever is there. Closes this object's own handle on it.
    const std::string& TempPath();

    // Buffered writing through this object (not mixed with TempPath() use).
    void Write(std::string_view bytes);

    // Flushes, syncs and renames over the target. Throws TableFileError.
    void Commit();

private:
    std::string target_;
    std::string temp_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
    timespec started_{}; // when the temporary file was created
};

} // namespace quenda

// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/atomic_file.h"

#include "data/table_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quenda {

namespace {
// Failures to open or fsync are ignored: syncing only adds durability and never fails a save.
void SyncPath(const std::string& path, bool directory) {
    int fd = ::open(path.c_str(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string SystemError() {
    return std::strerror(errno);
}

constexpr std::string_view kTempMarker = ".salvando-";
constexpr size_t kTempSuffixLength = 6; // the XXXXXX that mkstemp fills with letters and digits

std::string TempPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + std::string(kTempMarker);
}

// Example: target "dados.csv" gives prefix ".dados.csv.salvando-". A name must be that prefix plus
// exactly six ASCII letters or digits, so ".dados.csv.salvando-ab" does not match.
bool IsTempName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kTempSuffixLength ||
        name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Strict comparison: a file with the same timestamp as the save's own temporary file is not older
// and is kept.
bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes the temporary files that earlier saves of `target` left behind when
// they were killed before their rename. Only files named exactly as this class
// names them for this target, plain files, and untouched since `started` (a
// save of the same file running in another process right now keeps its file).
void RemoveLeftovers(const std::string& target, const timespec& started) {
    namespace fs = std::filesystem;
    const fs::path t(target);
    const fs::path dir = t.parent_path().empty() ? fs::path(".") : t.parent_path();
    const std::string prefix = TempPrefix(t);
    std::error_code ec;
    // An error while listing the folder ends the loop quietly. A failed unlink is ignored too,
    // since cleanup never fails a save.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsTempName(name, prefix)) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // mtime is compared with started, which came from the same file system's clock on this
        // save's own temporary file.
        if (!Before(st.st_mtim, started)) continue;
        ::unlink(it->path().c_str());
    }
}
} // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
    namespace fs = std::filesystem;
    fs::path t(target_);
    fs::path dir = t.parent_path();
    if (dir.empty()) dir = ".";
    std::string tmpl = (dir / (TempPrefix(t) + "XXXXXX")).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0) throw TableFileError("não foi possível criar o arquivo: " + SystemError());
    struct stat st {};
    // If fstat fails, started_ stays zero, no leftover is older than it, and nothing is removed.
    if (::fstat(fd, &st) == 0) started_ = st.st_mtim;
    mode_t mode;
    // An existing target passes on its permission bits, setuid, setgid and sticky included.
    // Otherwise umask can only be read by setting it, so it is set to 0 and restored at once.
    // Example: umask 022 gives 0666 & ~022 = 0644.
    if (::stat(target_.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    temp_ = buf.data();
    file_ = ::fdopen(fd, "wb");
    // Without a stream, the descriptor and the empty temporary file are released here, because the
    // destructor is not run when the constructor throws.
    if (!file_) {
        ::close(fd);
        ::unlink(temp_.c_str());
        throw TableFileError("não foi possível criar o arquivo: " + SystemError());
    }
}

AtomicFile::~AtomicFile() {
    if (file_) std::fclose(file_);
    // Every path that does not reach a successful rename, including a Commit that threw, removes
    // the temporary file here.
    if (!committed_) ::unlink(temp_.c_str());
}

const std::string& AtomicFile::TempPath() {
    if (file_) {
        // With file_ null, a later Write throws and Commit skips flushing and takes the file on
        // disk as it is.
        std::fclose(file_);
        file_ = nullptr;
    }
    return temp_;
}

void AtomicFile::Write(std::string_view bytes) {
    if (bytes.empty()) return;
    if (!file_ || std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        throw TableFileError("erro ao gravar o arquivo: " + SystemError());
}

void AtomicFile::Commit() {
    if (file_) {
        bool ok = std::fflush(file_) == 0;
        // fclose runs even when fflush failed, so the handle is always released. Either failure
        // makes ok false.
        ok = std::fclose(file_) == 0 && ok;
        file_ = nullptr;
        if (!ok) throw TableFileError("erro ao gravar o arquivo: " + SystemError());
    }
    SyncPath(temp_, false);
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        throw TableFileError("não foi possível substituir o arquivo: " + SystemError());
    // After the rename, temp_ no longer names this save's file, so the destructor must not unlink
    // it.
    committed_ = true;
    // Leftovers are removed only after a successful rename, so a failed save never removes another
    // save's file.
    RemoveLeftovers(target_, started_);
    std::filesystem::path dir = std::filesystem::path(target_).parent_path();
    SyncPath(dir.empty() ? std::string(".") : dir.string(), true);
}

} // namespace quenda

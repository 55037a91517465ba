// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/atomic_file.h"

#include "data/table_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quenda {

namespace {
void SyncPath(const std::string& path, bool directory) {
    int fd = ::open(path.c_str(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string SystemError() { return std::strerror(errno); }
} // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
    namespace fs = std::filesystem;
    fs::path t(target_);
    fs::path dir = t.parent_path();
    if (dir.empty()) dir = ".";
    std::string name = ".";
    name += t.filename().string();
    name += ".salvando-XXXXXX";
    std::string tmpl = (dir / name).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0) throw TableFileError("não foi possível criar o arquivo: " + SystemError());
    struct stat st {};
    mode_t mode;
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
    if (!file_) {
        ::close(fd);
        ::unlink(temp_.c_str());
        throw TableFileError("não foi possível criar o arquivo: " + SystemError());
    }
}

AtomicFile::~AtomicFile() {
    if (file_) std::fclose(file_);
    if (!committed_) ::unlink(temp_.c_str());
}

const std::string& AtomicFile::TempPath() {
    if (file_) {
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
        ok = std::fclose(file_) == 0 && ok;
        file_ = nullptr;
        if (!ok) throw TableFileError("erro ao gravar o arquivo: " + SystemError());
    }
    SyncPath(temp_, false);
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        throw TableFileError("não foi possível substituir o arquivo: " + SystemError());
    committed_ = true;
    std::filesystem::path dir = std::filesystem::path(target_).parent_path();
    SyncPath(dir.empty() ? std::string(".") : dir.string(), true);
}

} // namespace quenda

// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reading entries of a zip container (ODS and XLSX files) safely.
//
// The archive is read from memory; entries are inflated in chunks and handed
// to the caller, never written to disk, so entry names (which may hold "..",
// absolute paths or links) never touch the file system. Every read is
// bounded against zip bombs: the uncompressed bytes read from one archive may
// not pass `maxTotalBytes`, and once an entry has produced `ratioGraceBytes`
// its size may not pass `maxRatio` times its compressed size. Encrypted,
// damaged or truncated archives fail with a Portuguese reason.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quenda {

struct ZipLimits {
    std::uint64_t maxTotalBytes = 3ULL << 30;    // 3 GiB for all entries read
    std::uint64_t maxRatio = 200;                // uncompressed / compressed
    std::uint64_t ratioGraceBytes = 32ULL << 20; // ratio checked beyond 32 MiB
};

class ZipReader {
public:
    // `what` names the kind of file in messages ("ODS", "XLSX").
    ZipReader(std::string bytes, std::string what, ZipLimits limits = {});
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool Has(const std::string& name) const;
    // Hands the entry's bytes to `sink` in chunks. Throws TableFileError.
    void Stream(const std::string& name, const std::function<void(std::string_view)>& sink);
    // The whole entry (for small ones); the same limits apply.
    std::string Read(const std::string& name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// True when the bytes start like a zip archive ("PK\3\4").
bool LooksLikeZip(std::string_view bytes);

} // namespace quenda

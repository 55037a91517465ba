// SPDX-License-Identifier: GPL-3.0-or-later
//
// An entry of a zip archive being written whose bytes are produced on demand.
//
// libzip reads an entry's data from a source when the archive is closed; a
// spreadsheet entry of hundreds of megabytes is better produced piece by
// piece as libzip asks for it than built whole in memory. A derived class
// says how to start (Open) and hands out the next bytes (Read); this class
// answers the rest of libzip's source protocol, and turns an exception thrown
// while reading into a libzip error (exceptions must not cross libzip's C
// frames); after the failed zip_close, RethrowFailure throws it again.
#pragma once

#include <zip.h>

#include <exception>

namespace quenda {

class ZipStreamSource {
public:
    ZipStreamSource() = default;
    virtual ~ZipStreamSource();
    ZipStreamSource(const ZipStreamSource&) = delete;
    ZipStreamSource& operator=(const ZipStreamSource&) = delete;

    // A source reading from this object, for zip_file_add on `archive`; this
    // object must outlive the archive's zip_close. nullptr when libzip fails.
    zip_source_t* MakeSource(zip_t* archive);

    // Throws the exception that a Read threw, if one did.
    void RethrowFailure() const {
        if (failure_) std::rethrow_exception(failure_);
    }

protected:
    // Called each time libzip starts reading the entry: 0, or -1 after Fail().
    virtual zip_int64_t Open() = 0;
    // Up to `len` next bytes into `data`: their count (0 at the end), or -1
    // after Fail().
    virtual zip_int64_t Read(char* data, zip_uint64_t len) = 0;
    // Records the libzip error code (ZIP_ER_...) that the failing call reports.
    void Fail(int zipError);

private:
    static zip_int64_t Callback(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd);
    zip_error_t error_{};
    std::exception_ptr failure_;
};

} // namespace quenda

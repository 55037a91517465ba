// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/zip_stream_source.h"

namespace quenda {

// Implements the libzip source callback behind ZipStreamSource. libzip calls Callback with a
// command: OPEN and READ go to the derived class's Open and Read, and every other command is
// answered here. error_ holds the code that the ERROR command passes back to libzip.
ZipStreamSource::~ZipStreamSource() {
    zip_error_fini(&error_);
}

zip_source_t* ZipStreamSource::MakeSource(zip_t* archive) {
    return zip_source_function(archive, &ZipStreamSource::Callback, this);
}

void ZipStreamSource::Fail(int zipError) {
    zip_error_set(&error_, zipError, 0);
}

zip_int64_t ZipStreamSource::Callback(void* user, void* data, zip_uint64_t len,
                                      zip_source_cmd_t cmd) {
    auto* self = static_cast<ZipStreamSource*>(user);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        return self->Open();
    case ZIP_SOURCE_READ:
        try {
            return self->Read(static_cast<char*>(data), len);
        } catch (...) {
            self->failure_ = std::current_exception();
            self->Fail(ZIP_ER_MEMORY);
            return -1;
        }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        // A zeroed stat with no valid fields, so libzip learns no size in advance and reads until
        // Read returns 0.
        zip_stat_init(st);
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->error_, data, len);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // libzip sends only the listed commands; anything else reaches the default branch and
        // fails as unsupported.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        self->Fail(ZIP_ER_OPNOTSUPP);
        return -1;
    }
}

} // namespace quenda

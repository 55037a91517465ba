// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/zip_reader.h"

#include "data/table_file.h"

#include <zip.h>

#include <vector>

namespace quenda {

// Opens a zip archive held in memory with libzip and streams named entries to a callback in 64 KiB
// chunks, checking each chunk against ZipLimits before passing it on. Impl owns the byte buffer
// that libzip's source reads from without copying, so the bytes live exactly as long as the
// archive. totalRead adds up across every Stream and Read on one reader, so the total limit covers
// the whole archive rather than one entry. Read is Stream collecting into a string.
bool LooksLikeZip(std::string_view bytes) {
    // Only the local-file-header signature is accepted, so input that does not begin with an entry
    // is refused before libzip sees it.
    return bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

struct ZipReader::Impl {
    std::string bytes;
    std::string what;
    ZipLimits limits;
    zip_t* archive = nullptr;
    // Shared by all reads on this reader; it is never reset.
    std::uint64_t totalRead = 0;

    [[noreturn]] void Fail(const std::string& why) const {
        throw TableFileError("o arquivo não é um " + what + " válido: " + why);
    }
};

ZipReader::ZipReader(std::string bytes, std::string what, ZipLimits limits)
    : impl_(std::make_unique<Impl>()) {
    // Stored before the source is created: the source points into this string's buffer, and with
    // flag 0 libzip never frees it.
    impl_->bytes = std::move(bytes);
    impl_->what = std::move(what);
    impl_->limits = limits;
    if (!LooksLikeZip(impl_->bytes)) impl_->Fail("não é um arquivo zip");
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(impl_->bytes.data(), impl_->bytes.size(), 0, &err);
    if (!src) {
        zip_error_fini(&err);
        impl_->Fail("não foi possível ler o arquivo zip");
    }
    // No ZIP_CHECKCONS: common writers (minizip among them) leave harmless
    // differences between local headers and the central directory. Overlapping
    // entries gain an attacker nothing here: only a few named entries are
    // read, each within the size limits.
    impl_->archive = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!impl_->archive) {
        // The message is copied before zip_error_fini releases err. On failure the source still
        // belongs to the caller and is freed here; on success the archive owns it.
        std::string why = zip_error_strerror(&err);
        zip_source_free(src);
        zip_error_fini(&err);
        impl_->Fail("arquivo zip danificado (" + why + ")");
    }
    zip_error_fini(&err);
}

ZipReader::~ZipReader() {
    // zip_discard closes the read-only archive without writing anything.
    if (impl_->archive) zip_discard(impl_->archive);
}

bool ZipReader::Has(const std::string& name) const {
    return zip_name_locate(impl_->archive, name.c_str(), 0) >= 0;
}

void ZipReader::Stream(const std::string& name, const std::function<void(std::string_view)>& sink) {
    zip_int64_t index = zip_name_locate(impl_->archive, name.c_str(), 0);
    if (index < 0) impl_->Fail("falta a parte " + name);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(impl_->archive, static_cast<zip_uint64_t>(index), 0, &st) != 0)
        impl_->Fail("parte " + name + " ilegível");
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        impl_->Fail("a parte " + name + " está criptografada");
    // An unknown compressed size is recorded as 0, and the ratio check then divides by 1 instead.
    const std::uint64_t compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;

    struct FileCloser {
        void operator()(zip_file_t* f) const { zip_fclose(f); }
    };
    std::unique_ptr<zip_file_t, FileCloser> f(
        zip_fopen_index(impl_->archive, static_cast<zip_uint64_t>(index), 0));
    if (!f) impl_->Fail("parte " + name + " ilegível (" + zip_strerror(impl_->archive) + ")");

    std::vector<char> buf(1 << 16);
    std::uint64_t produced = 0;
    for (;;) {
        zip_int64_t got = zip_fread(f.get(), buf.data(), buf.size());
        if (got < 0)
            impl_->Fail("parte " + name + " danificada (" + zip_file_strerror(f.get()) + ")");
        if (got == 0) break;
        const auto n = static_cast<std::uint64_t>(got);
        produced += n;
        impl_->totalRead += n;
        // Both limits are checked before the chunk reaches the sink, so the sink never receives
        // bytes past a limit.
        if (impl_->totalRead > impl_->limits.maxTotalBytes)
            throw TableFileError("o " + impl_->what +
                                 " descompactado passa do limite de tamanho (possível bomba zip)");
        // With the defaults, an entry compressed to 100 KiB may produce about 19.5 MiB under the
        // ratio, but the 32 MiB grace lets it reach 32 MiB before it fails; a 1 MiB entry may
        // reach 200 MiB.
        if (produced > impl_->limits.ratioGraceBytes &&
            produced > impl_->limits.maxRatio * (compressed ? compressed : 1))
            throw TableFileError("o " + impl_->what +
                                 " tem taxa de compressão suspeita (possível bomba zip)");
        sink(std::string_view(buf.data(), static_cast<size_t>(n)));
    }
}

std::string ZipReader::Read(const std::string& name) {
    std::string out;
    // Appends each chunk as it arrives, so a failed read still throws and no partial string is
    // returned.
    Stream(name, [&](std::string_view chunk) { out.append(chunk); });
    return out;
}

} // namespace quenda

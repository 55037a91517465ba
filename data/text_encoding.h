// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reading files from outside as UTF-8 text.
//
// Spreadsheet programs save text files in more than one encoding: UTF-8 with
// or without a byte-order mark, UTF-16 (with its mark), and on Windows often
// the legacy "ANSI" code page (Windows-1252 for Portuguese). DecodeText gives
// UTF-8 whatever came in: a UTF-8 mark is skipped, UTF-16 is converted, and a
// text that is not valid UTF-8 is read as Windows-1252, so accented names
// survive instead of turning into invalid bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quenda {

bool IsValidUtf8(std::string_view text);

// Returns the text as UTF-8: a view into `bytes` when no conversion was
// needed, otherwise a view into `storage`.
std::string_view DecodeText(std::string_view bytes, std::string& storage);

void AppendUtf8(std::string& out, std::uint32_t codePoint);

// The whole content of a file. Throws TableFileError when the file cannot be
// read or is larger than `maxBytes`.
std::string ReadFileBytes(const std::string& path, std::uint64_t maxBytes);

// The same for large files, in a buffer that is never zero-filled first (the
// bytes go from the file straight into it).
class FileBytes {
public:
    std::string_view View() const { return {data_.get(), size_}; }

private:
    friend FileBytes ReadFileBuffer(const std::string& path, std::uint64_t maxBytes);
    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
};
FileBytes ReadFileBuffer(const std::string& path, std::uint64_t maxBytes);

} // namespace quenda

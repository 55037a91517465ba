// SPDX-License-Identifier: GPL-3.0-or-later
//
// The error of every file the data subsystem reads or writes.
#pragma once

#include <stdexcept>

namespace quenda {

// Raised when a file cannot be read or written; the message is Portuguese
// and says why ("o arquivo não é uma tabela do Quenda", ...).
class TableFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quenda

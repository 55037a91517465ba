// SPDX-License-Identifier: GPL-3.0-or-later
//
// Terms of a regression model: arithmetic expressions over the fields of
// the data table, typed by the user (x^2, x1*x2, (x-10)/2, z=x*2).
//
// Grammar (recursive descent, extended-precision arithmetic):
//   term    := [ name "=" ] sum           the name before "=" is ignored
//   sum     := product { ("+" | "-") product }
//   product := power { ("*" | "/") power }
//   power   := unary [ "^" power ]        right-associative: 2^3^2 = 2^9
//   unary   := [ "+" | "-" ] primary      the sign binds before the power:
//                                         -x^2 is (-x)^2
//   primary := "(" sum ")" | number | field name
// A number is digits with an optional point and exponent (12, 0.5, .5,
// 1e-3, 2.5E+4). A field name starts with a letter (or a non-ASCII
// character) and runs to the next blank, operator, parenthesis, "=", "%" or
// "$"; it must be the whole name of a field, so with fields x and logx the
// term logx names logx, and V1*V2 names V1 and V2. Names are resolved to
// fields once, when the term is coded; the evaluation reads the record's
// values by field index.
//
// A term that names no field, has a malformed number, a missing operand or
// trailing text is refused with "Erro de sintaxe"; unbalanced parentheses
// with "Erro na colocacao de parenteses". Terms are at most kMaxTermLength
// characters and kMaxTermDepth nested levels long.
#pragma once

#include "core/sweep.h"
#include "data/data_table.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace quenda {

inline constexpr int kMaxTermLength = 1000;
inline constexpr int kMaxTermDepth = 100;

extern const char* const kTermSyntaxError; // "Erro de sintaxe"
extern const char* const kTermParenError;  // "Erro na colocacao de parenteses"

// Raised by CodificaTermo; what() is the message shown to the user: the
// fault, a line break and the term as typed.
class TermError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A term compiled to postfix code over field indices.
struct CodedTerm {
    enum class Op { Number, Field, Negate, Add, Subtract, Multiply, Divide, Power };
    struct Step {
        Op op;
        long double number = 0; // Number
        int field = -1;         // Field: index in the data table
    };
    std::string text;        // as typed
    std::vector<Step> code;  // postfix
    std::vector<int> fields; // the fields it reads, ascending, once each
};

// Codes a term against the table's field names. Throws TermError.
CodedTerm CodificaTermo(const std::string& term, const DataTable& table);

// The term's value for a record whose field values are `values` (indexed by
// field). NaN or an infinity when the arithmetic has no finite result
// (division by zero, a negative base with a fractional exponent).
long double AvaliaTermo(const CodedTerm& term, const long double* values);
// The same in binary128 (integral powers by repeated squaring), for the
// fits whose cross-products are formed in binary128: a tenth power formed
// in extended precision alone would cost an ill-conditioned polynomial fit
// three of its digits.
SweepReal AvaliaTermoExato(const CodedTerm& term, const long double* values);

} // namespace quenda

// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/model_terms.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace quenda {

// Each message becomes the first line of a TermError's what(), followed by a line break and the
// term as typed.
const char* const kTermSyntaxError = "Erro de sintaxe";
const char* const kTermParenError = "Erro na colocacao de parenteses";

namespace {

// ASCII letters, underscore or any byte of 0x80 and above, so a multibyte UTF-8 name can begin
// here; digits and '.' cannot, which lets Primary tell a number from a field name by its first
// character.
bool IsNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || u >= 0x80;
}

// Digits and '.' do not end a name, so "x1.5" reads as one name. '%' and '$' end a name but are no
// operator, so they then fail as trailing text.
bool EndsName(char c) {
    switch (c) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case '%':
    case '=':
    case '(':
    case ')':
    case '$':
        return true;
    default:
        return false;
    }
}

// Recursive-descent parser: each grammar rule appends its postfix steps to out_ as it returns, so
// operands always come before their operator.
class Coder {
public:
    Coder(const std::string& text, const DataTable& table) : s_(text), table_(table) {}

    CodedTerm Run() {
        CodedTerm t;
        t.text = s_;
        out_ = &t.code;
        // The length limit is checked before any parsing; a term of 1001 characters fails at once.
        if (static_cast<int>(s_.size()) > kMaxTermLength) Fail(kTermSyntaxError);
        Skip();
        // An optional "name =" prefix is ignored.
        const size_t save = pos_;
        // For "z = x*2" the name z and the '=' are consumed. For "x*2" the name x is followed by
        // '*', so pos_ is rewound and x is parsed again as a field.
        if (pos_ < s_.size() && IsNameStart(s_[pos_])) {
            ReadName();
            Skip();
            if (pos_ < s_.size() && s_[pos_] == '=')
                ++pos_;
            else
                pos_ = save;
        }
        Sum(0);
        Skip();
        // Anything left after the outer sum is trailing text; a stray ')', as in "x)", gets the
        // parenthesis message instead.
        if (pos_ < s_.size()) Fail(s_[pos_] == ')' ? kTermParenError : kTermSyntaxError);
        // Field indices are gathered in order of first use without repeats, then sorted: a term
        // using fields 3, 1, 3 yields {1, 3}.
        for (const auto& st : t.code)
            if (st.op == CodedTerm::Op::Field) {
                bool seen = false;
                for (int f : t.fields)
                    seen = seen || f == st.field;
                if (!seen) t.fields.push_back(st.field);
            }
        std::sort(t.fields.begin(), t.fields.end());
        return t;
    }

private:
    [[noreturn]] void Fail(const char* what) const {
        throw TermError(std::string(what) + "\n" + s_);
    }

    // Newlines are not skipped, so a '\n' in the text reaches Primary or the trailing check and
    // fails there.
    void Skip() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool Accept(char c) {
        Skip();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // An operator step carries no number and field -1.
    void Emit(CodedTerm::Op op) { out_->push_back({op, 0, -1}); }

    std::string ReadName() {
        const size_t start = pos_;
        while (pos_ < s_.size() && !EndsName(s_[pos_]))
            ++pos_;
        return s_.substr(start, pos_ - start);
    }

    // Left-associative: "a-b-c" becomes a b - c -, which is (a-b)-c.
    void Sum(int depth) {
        Product(depth);
        for (;;) {
            if (Accept('+')) {
                Product(depth);
                Emit(CodedTerm::Op::Add);
            } else if (Accept('-')) {
                Product(depth);
                Emit(CodedTerm::Op::Subtract);
            } else {
                return;
            }
        }
    }
    // Same shape as Sum, one level tighter, so '*' and '/' bind before '+' and '-'.
    void Product(int depth) {
        Power(depth);
        for (;;) {
            if (Accept('*')) {
                Power(depth);
                Emit(CodedTerm::Op::Multiply);
            } else if (Accept('/')) {
                Power(depth);
                Emit(CodedTerm::Op::Divide);
            } else {
                return;
            }
        }
    }
    // The right operand recurses with depth + 1, which makes '^' right-associative: 2^3^2 codes as
    // 2 3 2 ^ ^, which is 2^9. The depth check bounds long '^' chains as well as nested
    // parentheses.
    void Power(int depth) {
        if (depth > kMaxTermDepth) Fail(kTermSyntaxError);
        Unary(depth);
        if (Accept('^')) {
            Power(depth + 1);
            Emit(CodedTerm::Op::Power);
        }
    }
    // The sign wraps only the primary, so -x^2 codes as x Negate 2 ^. Only one sign is taken: in
    // "--x" the second '-' reaches Primary and fails. A leading '+' emits no step.
    void Unary(int depth) {
        if (Accept('-')) {
            Primary(depth);
            Emit(CodedTerm::Op::Negate);
        } else {
            Accept('+');
            Primary(depth);
        }
    }
    void Primary(int depth) {
        Skip();
        if (pos_ >= s_.size()) Fail(kTermSyntaxError);
        const char c = s_[pos_];
        if (c == '(') {
            // The check comes before the depth grows, so at most kMaxTermDepth levels of
            // parentheses can nest.
            if (depth >= kMaxTermDepth) Fail(kTermSyntaxError);
            ++pos_;
            Sum(depth + 1);
            if (!Accept(')')) Fail(kTermParenError);
            return;
        }
        if (c == ')') Fail(kTermParenError);
        if ((c >= '0' && c <= '9') || c == '.') {
            const size_t start = pos_;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                ++pos_;
            if (pos_ < s_.size() && s_[pos_] == '.') {
                ++pos_;
                while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                    ++pos_;
            }
            const std::string mantissa = s_.substr(start, pos_ - start);
            // A lone point is no number. After 'e' at least one digit is required, so "1e" and
            // "1e+" fail.
            if (mantissa == ".") Fail(kTermSyntaxError);
            if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
                ++pos_;
                if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
                const size_t digits = pos_;
                while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                    ++pos_;
                if (pos_ == digits) Fail(kTermSyntaxError);
            }
            // A number runs straight into a name or another point: "2x", "2.3.4".
            if (pos_ < s_.size() && !EndsName(s_[pos_])) Fail(kTermSyntaxError);
            const std::string text = s_.substr(start, pos_ - start);
            char* end = nullptr;
            const long double v = std::strtold(text.c_str(), &end);
            // strtold must consume the whole scanned text and give a finite value; an exponent too
            // large for long double gives infinity and is refused.
            if (end != text.c_str() + text.size() || !std::isfinite(v)) Fail(kTermSyntaxError);
            out_->push_back({CodedTerm::Op::Number, v, -1});
            return;
        }
        if (IsNameStart(c)) {
            const std::string name = ReadName();
            // The name is resolved to a field index once, here; an unknown name is a syntax error.
            const int f = table_.FieldIndex(name);
            if (f < 0) Fail(kTermSyntaxError);
            out_->push_back({CodedTerm::Op::Field, 0, f});
            return;
        }
        Fail(kTermSyntaxError);
    }

    // Held by reference: the string must outlive the Coder.
    const std::string& s_;
    const DataTable& table_;
    size_t pos_ = 0;
    std::vector<CodedTerm::Step>* out_ = nullptr;
};

// Zero to a positive power returns 0 without calling pow. 0^0 and zero to a negative power go to
// std::pow.
long double PowerOf(long double x, long double y) {
    // powl is exact for small integral exponents and accurate for large ones,
    // in O(1) time whatever the exponent.
    if (x == 0 && y > 0) return 0;
    return std::pow(x, y);
}

// The exponent counts as integral when it survives the trip through long double, is a whole number
// and stays below 2^63. Example x^10, e = 1010 in binary: b runs x^2, x^4, x^8 and r picks up x^2
// and then x^8. A negative exponent returns the reciprocal.
SweepReal PowerOf(SweepReal x, SweepReal y) {
    // Integral exponents by repeated squaring in binary128 (at most 64
    // squarings); others through powl.
    const long double yl = static_cast<long double>(y);
    if (SweepReal(yl) == y && std::fabs(yl) <= 9.2e18L && std::floor(yl) == yl) {
        auto e = static_cast<unsigned long long>(std::fabs(yl));
        SweepReal r = 1, b = x;
        while (e != 0) {
            if (e & 1ULL) r *= b;
            e >>= 1;
            if (e != 0) b *= b;
        }
        return yl < 0 ? SweepReal(1) / r : r;
    }
    return PowerOf(static_cast<long double>(x), yl);
}

// Stack machine over the postfix code; a bare field skips it. Each step pushes at most one value,
// so the code length bounds the stack. Longer code switches to a heap vector. values is indexed by
// the field indices in the code.
template <class T> T Evaluate(const CodedTerm& term, const long double* values) {
    if (term.code.size() == 1 && term.code[0].op == CodedTerm::Op::Field)
        return values[term.code[0].field];
    T stack[2 * kMaxTermDepth + 8];
    std::vector<T> big;
    T* st = stack;
    if (term.code.size() > sizeof stack / sizeof stack[0]) {
        big.resize(term.code.size());
        st = big.data();
    }
    int top = 0;
    for (const auto& s : term.code) {
        switch (s.op) {
        case CodedTerm::Op::Number:
            st[top++] = s.number;
            break;
        case CodedTerm::Op::Field:
            st[top++] = values[s.field];
            break;
        case CodedTerm::Op::Negate:
            st[top - 1] = -st[top - 1];
            break;
        case CodedTerm::Op::Add:
            --top;
            st[top - 1] += st[top];
            break;
        case CodedTerm::Op::Subtract:
            --top;
            st[top - 1] -= st[top];
            break;
        case CodedTerm::Op::Multiply:
            --top;
            st[top - 1] *= st[top];
            break;
        case CodedTerm::Op::Divide:
            --top;
            st[top - 1] /= st[top];
            break;
        case CodedTerm::Op::Power:
            --top;
            st[top - 1] = PowerOf(st[top - 1], st[top]);
            break;
        }
    }
    // Anything but one value left, such as empty code, yields NaN.
    return top == 1 ? st[0] : T(std::numeric_limits<long double>::quiet_NaN());
}

} // namespace

// The temporary Coder refers to term, which lives until the call returns.
CodedTerm CodificaTermo(const std::string& term, const DataTable& table) {
    return Coder(term, table).Run();
}

long double AvaliaTermo(const CodedTerm& term, const long double* values) {
    return Evaluate<long double>(term, values);
}

// SweepReal steps send '^' through the repeated-squaring overload of PowerOf.
SweepReal AvaliaTermoExato(const CodedTerm& term, const long double* values) {
    return Evaluate<SweepReal>(term, values);
}

} // namespace quenda

// SPDX-License-Identifier: GPL-3.0-or-later
#include "plans/galois_field.h"

#include <algorithm>
#include <stdexcept>

namespace quenda {

int SmallestPrimeFactor(int n) {
    for (int d = 2; static_cast<long long>(d) * d <= n; ++d)
        if (n % d == 0) return d;
    return n;
}

bool IsPrimePower(int n, int& p, int& q) {
    if (n < 2) return false;
    p = SmallestPrimeFactor(n);
    q = 0;
    while (n % p == 0) {
        n /= p;
        ++q;
    }
    return n == 1;
}

namespace {

// Multiplies the element a (base-p digits, degree < q) by x modulo the monic
// polynomial whose lower coefficients are the digits of `low` (f = x^q + low).
int TimesX(int a, int p, int q, int top, int low) {
    const int lead = a / top; // coefficient of x^(q-1)
    int shifted = (a % top) * p;
    // x^q = -low (mod f): subtract lead * low digit by digit.
    int result = 0, place = 1;
    for (int i = 0; i < q; ++i) {
        const int s = (shifted / place) % p;
        const int l = (low / place) % p;
        result += ((s - lead * l) % p + p) % p * place;
        place *= p;
    }
    return result;
}

} // namespace

GaloisField::GaloisField(int n) : n_(n), p_(0), q_(0) {
    if (n > 32768 || !IsPrimePower(n, p_, q_))
        throw std::invalid_argument("GaloisField: a ordem deve ser potência de primo");
    exp_.assign(static_cast<std::size_t>(n - 1), 0);
    log_.assign(static_cast<std::size_t>(n), -1);
    // Fills the tables with the powers of a candidate generator; true when
    // they run through every non-zero element before returning to 1.
    auto build = [&](auto&& timesGenerator) {
        std::fill(log_.begin(), log_.end(), -1);
        int e = 1;
        for (int i = 0; i < n - 1; ++i) {
            if (e == 0 || log_[static_cast<std::size_t>(e)] >= 0) return false;
            exp_[static_cast<std::size_t>(i)] = e;
            log_[static_cast<std::size_t>(e)] = i;
            e = timesGenerator(e);
        }
        return e == 1;
    };
    if (q_ == 1) {
        for (int g = (n == 2 ? 1 : 2); g < n; ++g)
            if (build([&](int e) { return static_cast<int>((1LL * e * g) % n); })) return;
    } else {
        int top = 1;
        for (int i = 1; i < q_; ++i)
            top *= p_;
        for (int low = 1; low < n; ++low)
            if (build([&](int e) { return TimesX(e, p_, q_, top, low); })) return;
    }
    throw std::logic_error("GaloisField: nenhum elemento primitivo encontrado");
}

int GaloisField::Add(int a, int b) const {
    if (q_ == 1) return (a + b) % p_;
    int result = 0, place = 1;
    for (int i = 0; i < q_; ++i) {
        result += ((a / place) % p_ + (b / place) % p_) % p_ * place;
        place *= p_;
    }
    return result;
}

int GaloisField::Multiply(int a, int b) const {
    if (a == 0 || b == 0) return 0;
    const int s = log_[static_cast<std::size_t>(a)] + log_[static_cast<std::size_t>(b)];
    return exp_[static_cast<std::size_t>(s % (n_ - 1))];
}

int GaloisField::Inverse(int a) const {
    if (a == 0) throw std::invalid_argument("GaloisField: zero não tem inverso");
    const int l = log_[static_cast<std::size_t>(a)];
    return exp_[static_cast<std::size_t>((n_ - 1 - l) % (n_ - 1))];
}

} // namespace quenda

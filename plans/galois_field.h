// SPDX-License-Identifier: GPL-3.0-or-later
//
// Finite fields GF(p^q), for the Latin squares of square lattices.
//
// An element is stored as an integer 0 ... p^q - 1 whose base-p digits are
// the coefficients of a polynomial over Z_p of degree below q (digit i is the
// coefficient of x^i). Addition adds the digits mod p. Multiplication goes
// through tables of logarithms to the base of a primitive element w:
//   - q = 1: the field is Z_p and w is the smallest primitive root of p;
//   - q > 1: the field is Z_p[x] / f(x) with f the first monic polynomial of
//     degree q (in the order of its coefficient digits) for which x has
//     multiplicative order p^q - 1; such an f is primitive, hence irreducible,
//     and w = x.
// With the non-zero elements listed as w^0, w^1, ..., the Latin squares
// L_m(a, b) = w^m * e_a + e_b (m = 0 ... p^q - 2) form a complete set of
// p^q - 1 mutually orthogonal Latin squares (Bose 1938; Raghavarao 1971,
// "Constructions and combinatorial problems in design of experiments", ch. 1).
#pragma once

#include <vector>

namespace quenda {

// Smallest prime factor of n >= 2.
int SmallestPrimeFactor(int n);
// True when n = p^q with p prime and q >= 1; then sets p and q.
bool IsPrimePower(int n, int& p, int& q);

class GaloisField {
public:
    // n must be a prime power of at most 2^15; throws std::invalid_argument
    // otherwise.
    explicit GaloisField(int n);

    int Order() const { return n_; }
    int Characteristic() const { return p_; }
    int Degree() const { return q_; }

    int Add(int a, int b) const;
    int Multiply(int a, int b) const;
    // Multiplicative inverse of a non-zero element.
    int Inverse(int a) const;
    // w^e for e >= 0.
    int PowerOfPrimitive(int e) const { return exp_[static_cast<std::size_t>(e % (n_ - 1))]; }
    int Primitive() const { return n_ > 2 ? exp_[1] : 1; }

private:
    int n_, p_, q_;
    std::vector<int> exp_; // exp_[i] = w^i, i = 0 ... n - 2
    std::vector<int> log_; // log_[w^i] = i; log_[0] unused
};

} // namespace quenda

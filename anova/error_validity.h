// SPDX-License-Identifier: GPL-3.0-or-later
//
// When an error line can test anything.
//
// F = QM / QM_error, t = estimate / sqrt(variance from QM_error) and every test
// of means divide by the error's mean square and refer to its degrees of
// freedom. With no degrees of freedom, or a mean square that is zero or
// negative (which the balanced-data sums of squares give for designs with
// missing cells), there is no such test: its F, t and probabilities are not
// computed (NaN in the results, the placeholder in the reports) and the
// report says why in an "Obs.:" line.
#pragma once

#include <cmath>

namespace quenda {

inline bool ErrorAllowsTests(int gl, long double qm) {
    return gl > 0 && qm > 0 && std::isfinite(qm);
}

// The reason, as the reports and the messages give it.
inline constexpr const char* kErrorAllowsNoTests =
    "o erro tem quadrado médio ou graus de liberdade menores ou iguais a zero";

} // namespace quenda

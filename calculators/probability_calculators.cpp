// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculators/probability_calculators.h"

#include "core/distributions.h"
#include "core/report_format.h"
#include "core/text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quenda {

namespace {

// Probabilities this close to 1 end the complete distributions; rows whose
// mass is below 1e-18 are left out of them.
constexpr long double kAlmostOne = 0.9999999999999999999L;
constexpr long double kSmallestMass = 1e-18L;
// A margin below kSmallestMass for finding where the shown rows begin and
// end without walking the whole support: rounding in the distribution
// functions is far below it.
constexpr long double kSearchMass = 1e-19L;

const char* const kObs =
    "Obs Se alguns valores de Y forem omitidos é porque P(Y=y)<=1e-19 ou P(Y<=y)>=1-1e-19)";

std::string line(const std::string& text) {
    return text + kCrLf;
}

std::string dashes() {
    return line(SeparatorLine());
}

// The scientific form: 18 significant digits and a signed four-digit
// exponent (5.00000000000000000E-0001), right-aligned in `width`.
std::string scientific(long double x, int width) {
    return PadLeft(FormatE(x, 26), width);
}

// The upper-tail probability typed for a quantile mode, or nullopt when it is
// not a number in (0, 1). The quantile modes work on the lower tail 1 - p. A
// p below half a unit in the last place of 1 (about 5.4e-20) leaves 1 - p
// equal to 1, whose quantile is no number (the normal quantile would give the
// mean, the chi-square quantile 0): such a p is refused like one outside (0, 1).
std::optional<long double> upperTailP(const std::string& text) {
    const auto p = ParseReal(text);
    if (!p || *p <= 0 || *p >= 1 || !(1.0L - *p < 1.0L)) return std::nullopt;
    return p;
}

// Shown when a noncentral distribution cannot give a result for the values
// typed (a noncentrality so large that the Poisson mixture cannot hold its
// mass, or a quantile beyond any number with a tiny df): nothing is shown or
// reported then, as for an invalid entry.
const char* const kOutOfReach =
    "Não foi possível calcular com esses valores: o resultado está fora do alcance do método!";

const char* eventPrefix(CalcEvent e) {
    switch (e) {
    case CalcEvent::Equal:
        return "P ( Y = ";
    case CalcEvent::Greater:
        return "P ( Y > ";
    case CalcEvent::AtMost:
        return "P ( Y <= ";
    }
    return "";
}

// Shows every message in `failed` (in order) and tells whether there was any.
bool rejected(Prompter& prompter, const std::vector<const char*>& failed) {
    for (const char* m : failed)
        prompter.Inform(m);
    return !failed.empty();
}

// The probability of an event from a lower distribution function G of an
// integer variable.
template <class G> long double eventProbability(CalcEvent event, long long y, const G& lower) {
    switch (event) {
    case CalcEvent::Equal:
        return y > 0 ? lower(y) - lower(y - 1) : lower(0);
    case CalcEvent::Greater:
        return 1.0L - lower(y);
    case CalcEvent::AtMost:
        return lower(y);
    }
    return 0;
}

// The rows of a complete discrete distribution with lower distribution
// function G on 0..last, unimodal with mode `mode`: a row is shown when its
// mass is at least 1e-18, and no row after the first shown row whose
// cumulative probability reaches 1 - 1e-19. Walking 0..last gives the same
// rows; the walk starts where the masses reach 1e-19 (found by bisection
// below the mode) and ends where they fall below it past the mode, so a
// million trials cost only the rows near the mode.
template <class G>
std::vector<DistributionRow> completeDistribution(const G& lower, long long last, long long mode,
                                                  const std::function<bool(double)>& progress,
                                                  bool& cancelled) {
    std::vector<DistributionRow> rows;
    cancelled = false;
    const auto mass = [&](long long y) { return y == 0 ? lower(0) : lower(y) - lower(y - 1); };
    long long start = 0;
    if (mass(0) < kSearchMass && mode > 0) {
        long long lo = 0, hi = mode; // mass(lo) < margin; mass(hi) >= margin or hi = mode
        while (hi - lo > 1) {
            const long long mid = lo + (hi - lo) / 2;
            if (mass(mid) < kSearchMass)
                lo = mid;
            else
                hi = mid;
        }
        start = hi;
    }
    long double previous = start == 0 ? 0.0L : lower(start - 1);
    const long long span = std::max<long long>(1, 2 * (mode - start) + 10);
    for (long long y = start; y <= last; ++y) {
        const long double cumulative = lower(y);
        const long double d = cumulative - previous;
        previous = cumulative;
        if (d >= kSmallestMass) {
            rows.push_back({y, d, cumulative});
            if (cumulative >= kAlmostOne) break;
        } else if (y > mode && d < kSearchMass) {
            break;
        }
        if (progress && (y - start) % 256 == 0 &&
            !progress(std::min(1.0, static_cast<double>(y - start) / span))) {
            cancelled = true;
            break;
        }
    }
    return rows;
}

} // namespace

std::string CalculatorTitle(CalcDistribution distribution) {
    switch (distribution) {
    case CalcDistribution::Binomial:
        return "Cálculo de probabilidade para a Binomial";
    case CalcDistribution::Poisson:
        return "Cálculo de probabilidade para a Poisson";
    case CalcDistribution::Normal:
        return "Cálculo de probabilidade para a Normal";
    case CalcDistribution::StudentT:
        return "Cálculo de probabilidade para a distribuição de t";
    case CalcDistribution::ChiSquare:
        return "Cálculo de probabilidade para qui-quadrado";
    case CalcDistribution::F:
        return "Cálculo de probabilidade para a distribuição F";
    }
    return {};
}

// ---------------------------------------------------------------- binomial

std::optional<BinomialResult> RunBinomial(const BinomialInput& input, Prompter& prompter) {
    const auto n = ParseInt(input.n);
    const auto y = ParseInt(input.y);
    const auto p = ParseReal(input.p);
    if (!n || !y || !p) {
        prompter.Inform("Valores incorretos de n e/ou y!");
        return std::nullopt;
    }
    std::vector<const char*> failed;
    if (*n < *y) failed.push_back("n deve ser maior que y!");
    if (*n < 1 || *y < 0) failed.push_back("Respeite as condições: n >= 0 e y > 0 ");
    if (*p <= 0 || *p >= 1) failed.push_back("Condições: P > 0 e P < 1 ");
    if (rejected(prompter, failed)) return std::nullopt;

    BinomialResult r;
    r.p = *p;
    r.n = *n;
    r.y = *y;
    r.event = input.event;
    const auto lower = [&](long long k) {
        int fault = 0;
        return ProbBinomial(fault, r.p, r.n, static_cast<int>(k));
    };
    r.value = eventProbability(r.event, r.y, lower);
    if (r.value < 0) r.value = 0;
    return r;
}

CalcOutput RenderBinomial(const BinomialResult& r, char sep) {
    CalcOutput out;
    out.box = FormatGeneral(r.value, 18, sep);
    out.report = dashes() + line("Tamanho da amostra (n) : " + FormatGeneral(r.n, 18, sep)) +
                 line("Probabilidade de sucesso (P): " + FormatF(r.p, 22, 8)) +
                 line(std::string(eventPrefix(r.event)) + FormatGeneral(r.y, 18, sep) +
                      " ) = " + FormatGeneral(r.value, 18, sep)) +
                 dashes();
    return out;
}

std::optional<BinomialTableResult> RunBinomialTable(const BinomialTableInput& input,
                                                    Prompter& prompter,
                                                    const std::function<bool(double)>& progress) {
    const auto n = ParseInt(input.n);
    const auto p = ParseReal(input.p);
    if (!n || !p) {
        prompter.Inform("Valores incorretos de n e/ou p!");
        return std::nullopt;
    }
    std::vector<const char*> failed;
    if (*n <= 0) failed.push_back("Respeite as condições: n >= 0 e y > 0 ");
    if (*p <= 0 || *p >= 1) failed.push_back("Condições: P > 0 e P < 1 ");
    if (rejected(prompter, failed)) return std::nullopt;
    if (*n > 1000 &&
        prompter.AskYesNo("Tamanho de amostra muito grande. Continua assim mesmo?") != Answer::Yes)
        return std::nullopt;

    BinomialTableResult r;
    r.p = *p;
    r.n = *n;
    const auto lower = [&](long long k) {
        int fault = 0;
        return ProbBinomial(fault, r.p, r.n, static_cast<int>(k));
    };
    const long long mode =
        std::clamp<long long>(static_cast<long long>(std::floor((r.n + 1.0L) * r.p)), 0, r.n);
    bool cancelled = false;
    r.rows = completeDistribution(lower, r.n, mode, progress, cancelled);
    if (cancelled) return std::nullopt;
    return r;
}

std::string RenderBinomialTable(const BinomialTableResult& r) {
    std::string s =
        dashes() + line("Tamanho da amostra (n) : " + std::string(" ") + FormatI(r.n, 22)) +
        line("Probabilidade de sucesso (p): " + std::string(" ") + FormatF(r.p, 22, 8)) + dashes() +
        line("         y              P(Y = y)             P(Y <= y)") + dashes();
    for (const auto& row : r.rows)
        s += line(FormatF(static_cast<long double>(row.y), 21, 0) + " " +
                  FormatF(row.mass, 21, 19) + " " + FormatF(row.cumulative, 21, 19));
    s += dashes() + line(kObs);
    return s;
}

// ---------------------------------------------------------------- Poisson

std::optional<PoissonResult> RunPoisson(const PoissonInput& input, Prompter& prompter) {
    const auto y = ParseInt(input.y);
    const auto k = ParseReal(input.k);
    if (!y || !k) {
        prompter.Inform("Valores incorretos de k e/ou y!");
        return std::nullopt;
    }
    std::vector<const char*> failed;
    if (*y < 0) failed.push_back("Respeite a condição: y > 0 ");
    if (*k <= 0) failed.push_back("Condição: K > 0");
    if (rejected(prompter, failed)) return std::nullopt;

    PoissonResult r;
    r.k = *k;
    r.y = *y;
    r.event = input.event;
    const auto lower = [&](long long j) { return ProbPoisson(static_cast<int>(j), r.k); };
    // P(Y = y) is G(0) for y < 1, G(y) - G(y - 1) otherwise.
    r.value = eventProbability(r.event, r.y, lower);
    return r;
}

CalcOutput RenderPoisson(const PoissonResult& r) {
    CalcOutput out;
    out.box = scientific(r.value, 35);
    out.report = dashes() + line("Número de sucessos: " + FormatI(r.y, 20)) +
                 line("Parâmetro da Poisson (K): " + FormatF(r.k, 22, 8)) +
                 line(std::string(eventPrefix(r.event)) + FormatI(r.y, 20) +
                      " ) = " + scientific(r.value, 35)) +
                 dashes();
    return out;
}

std::optional<PoissonTableResult> RunPoissonTable(const std::string& kText, Prompter& prompter,
                                                  const std::function<bool(double)>& progress) {
    const auto k = ParseReal(kText);
    if (!k) {
        prompter.Inform("Valor incorreto de k!");
        return std::nullopt;
    }
    if (*k <= 0) {
        prompter.Inform("Condição: K > 0");
        return std::nullopt;
    }
    PoissonTableResult r;
    r.k = *k;
    const auto lower = [&](long long j) { return ProbPoisson(static_cast<int>(j), r.k); };
    // The variable is read as an int: a mean beyond that range has no rows.
    const long long last = INT_MAX - 1;
    const long long mode = static_cast<long long>(std::min<long double>(std::floor(r.k), last));
    bool cancelled = false;
    r.rows = completeDistribution(lower, last, mode, progress, cancelled);
    if (cancelled) return std::nullopt;
    return r;
}

std::string RenderPoissonTable(const PoissonTableResult& r) {
    std::string s =
        dashes() + line("Média (k) da Poisson: " + std::string(" ") + FormatF(r.k, 30, 18)) +
        dashes() + line("         y                P(Y = y)             P(Y <= y)") + dashes();
    for (const auto& row : r.rows)
        s += line(FormatI(row.y, 12) + " " + FormatF(row.mass, 21, 18) + " " +
                  FormatF(row.cumulative, 21, 19));
    s += dashes() + line(kObs);
    return s;
}

// ---------------------------------------------------------------- normal

std::optional<NormalResult> RunNormal(const NormalInput& input, Prompter& prompter) {
    const auto mean = ParseReal(input.mean);
    const auto variance = ParseReal(input.variance);
    if (!mean || !variance || *variance <= 0) {
        prompter.Inform("Valores inválidos de média e variância!");
        return std::nullopt;
    }
    NormalResult r;
    r.mean = *mean;
    r.variance = *variance;
    r.mode = input.mode;
    const long double sd = std::sqrt(r.variance);
    if (r.mode == CalcMode::Probability) {
        const auto xc = ParseReal(input.xc);
        if (!xc) {
            prompter.Inform("Valor inválido de xc!");
            return std::nullopt;
        }
        r.xc = *xc;
        r.p = 1.0L - ProbNormal((r.xc - r.mean) / sd);
    } else {
        const auto p = upperTailP(input.p);
        if (!p) {
            prompter.Inform("Valor inválido de p!");
            return std::nullopt;
        }
        r.p = *p;
        r.xc = sd * QuantilNormal(1.0L - r.p) + r.mean;
    }
    return r;
}

CalcOutput RenderNormal(const NormalResult& r) {
    CalcOutput out;
    if (r.mode == CalcMode::Probability)
        out.box = r.p > 1e-10L ? FormatF(r.p, 18, 10) : scientific(r.p, 18);
    else
        out.box = FormatF(r.xc, 18, 8);
    out.report = dashes() + line("Média:     " + FormatF(r.mean, 22, 5)) +
                 line("Variância: " + FormatF(r.variance, 22, 5)) +
                 line("P ( X >= " + FormatF(r.xc, 16, 6) + " ) = " + scientific(r.p, 35)) +
                 dashes();
    return out;
}

// ---------------------------------------------------------------- t

std::optional<TResult> RunT(const TInput& input, Prompter& prompter) {
    const auto df = ParseReal(input.df);
    if (!df || *df <= 0) {
        prompter.Inform("Valor inválido dos graus de liberdade (v)!");
        return std::nullopt;
    }
    TResult r;
    r.df = *df;
    r.mode = input.mode;
    // Beyond 1e15 df the noncentral t is out of reach of the mixture; the
    // central distribution (the normal) is used and the user is told so.
    r.centralOnly = r.df > 1e15L;
    const auto delta = ParseReal(input.noncentrality);
    if (r.mode == CalcMode::Probability) {
        const auto tc = ParseReal(input.tc);
        if (!delta || !tc) {
            prompter.Inform("Valor inválido de tc ou do pârametro de não-centralidade!");
            return std::nullopt;
        }
        r.noncentrality = *delta;
        r.tc = *tc;
        if (!r.centralOnly) {
            r.p = 1.0L - ProbTNC(r.noncentrality, r.df, r.tc);
            if (!std::isfinite(r.p)) {
                prompter.Inform(kOutOfReach);
                return std::nullopt;
            }
        } else {
            r.p = 1.0L - ProbNormal(r.tc);
            prompter.Inform("Importante: devido ao alto valor dos graus de liberdade\r"
                            "apenas a probabilidade do t central foi obtida!");
        }
    } else {
        const auto p = upperTailP(input.p);
        if (!delta || !p) {
            prompter.Inform("Valor inválido de p ou do parâmetro de centralidade!");
            return std::nullopt;
        }
        r.noncentrality = *delta;
        r.p = *p;
        if (!r.centralOnly) {
            int fault = 0;
            r.tc = QuantilTNC(fault, r.noncentrality, r.df, 1.0L - r.p);
            if (fault != 0 || !std::isfinite(r.tc)) {
                prompter.Inform(kOutOfReach);
                return std::nullopt;
            }
        } else {
            r.tc = QuantilNormal(1.0L - r.p);
            prompter.Inform("Importante: devido ao alto valor dos graus de liberdade\r"
                            "apenas o quantil do t central foi obtido!");
        }
    }
    return r;
}

CalcOutput RenderT(const TResult& r) {
    CalcOutput out;
    out.box = r.mode == CalcMode::Probability ? scientific(r.p, 35) : FormatF(r.tc, 35, 18);
    out.report = dashes() + line("Graus de Liberdade (GL = v ):" + FormatF(r.df, 18, 8)) +
                 line("P ( T >= " + FormatF(r.tc, 26, 6) + " ) = " + scientific(r.p, 35)) +
                 dashes();
    return out;
}

// ---------------------------------------------------------------- chi-square

std::optional<ChiSquareResult> RunChiSquare(const ChiSquareInput& input, Prompter& prompter) {
    const auto lambda = ParseReal(input.noncentrality);
    const auto df = ParseReal(input.df);
    if (!lambda || !df || *df <= 0 || *lambda < 0) {
        prompter.Inform(
            "Valor inválido de Graus de Liberdade (v) ou do parâmetro de não-centralidade!");
        return std::nullopt;
    }
    ChiSquareResult r;
    r.df = *df;
    r.noncentrality = *lambda;
    r.noncentralityText = input.noncentrality;
    r.mode = input.mode;
    if (r.mode == CalcMode::Probability) {
        const auto x2c = ParseReal(input.x2c);
        if (!x2c || *x2c <= 0) {
            prompter.Inform("Valor inválido de x2c!");
            return std::nullopt;
        }
        r.x2c = *x2c;
        int fault = 0;
        r.p = 1.0L - ProbQuiNC(fault, r.noncentrality, r.df, r.x2c);
        if (!std::isfinite(r.p)) {
            prompter.Inform(kOutOfReach);
            return std::nullopt;
        }
        if (r.p < 0) r.p = 0;
    } else {
        // Central distribution only.
        const auto p = upperTailP(input.p);
        if (!p) {
            prompter.Inform("Valor inválido de p!");
            return std::nullopt;
        }
        r.p = *p;
        if (r.df <= 150000) {
            int fault = 0;
            r.x2c = QuantilQuiGama(fault, 1.0L - r.p, r.df);
        } else {
            r.x2c = QuantilQuiWH(1.0L - r.p, r.df);
        }
    }
    return r;
}

CalcOutput RenderChiSquare(const ChiSquareResult& r) {
    CalcOutput out;
    out.box = scientific(r.mode == CalcMode::Probability ? r.p : r.x2c, 35);
    out.report = dashes() + line("Graus de Liberdade (GL = v ):" + FormatF(r.df, 20, 6));
    if (r.mode == CalcMode::Probability)
        out.report += line("Parâmetro de não centralidade = " + r.noncentralityText);
    out.report +=
        line("P ( X2 >= " + FormatF(r.x2c, 32, 18) + " ) = " + FormatF(r.p, 32, 18)) + dashes();
    return out;
}

// ---------------------------------------------------------------- F

std::optional<FResult> RunF(const FInput& input, Prompter& prompter) {
    const auto df1 = ParseInt(input.df1);
    const auto df2 = ParseInt(input.df2);
    if (!df1 || !df2 || *df1 > 3500000 || *df2 > 3500000 || *df1 < 1 || *df2 < 1) {
        prompter.Inform("Valores inválidos dos Graus de Liberdade!");
        return std::nullopt;
    }
    FResult r;
    r.df1 = *df1;
    r.df2 = *df2;
    r.mode = input.mode;
    if (r.mode == CalcMode::Probability) {
        const auto fc = ParseReal(input.fc);
        if (!fc || *fc <= 0) {
            prompter.Inform("Valor inválido de fc!");
            return std::nullopt;
        }
        r.fc = *fc;
        // Peizer and Pratt's normal approximation only when both df are very
        // large: with one small df it is off in the fourth decimal (F(3, 1e6)
        // at 3: 0.970967 against the exact 0.970709), while the series of
        // ProbF stays within 1e-6 at any df.
        const long double lower = (r.df1 > 25000 && r.df2 > 25000) ? ProbFPP(r.df1, r.df2, r.fc)
                                                                   : ProbF(r.df1, r.df2, r.fc);
        r.p = 1.0L - lower;
        if (r.p < 0) r.p = 0;
    } else {
        const auto p = upperTailP(input.p);
        if (!p) {
            prompter.Inform("Valor inválido de p!");
            return std::nullopt;
        }
        r.p = *p;
        r.fc = QuantilF(r.df1, r.df2, 1.0L - r.p);
    }
    return r;
}

CalcOutput RenderF(const FResult& r) {
    CalcOutput out;
    out.box = FormatF(r.mode == CalcMode::Probability ? r.p : r.fc, 18, 8);
    out.report = dashes() + line("Graus de Liberdade numerador   ( v1 ):" + FormatI(r.df1, 16)) +
                 line("Graus de Liberdade denominador ( v2 ):" + FormatI(r.df2, 16)) +
                 line("P ( F >= " + FormatF(r.fc, 16, 6) + " ) = " + FormatF(r.p, 18, 8)) +
                 dashes();
    return out;
}

} // namespace quenda

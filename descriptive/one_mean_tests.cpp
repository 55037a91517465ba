// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptive/sample_stats.h"

#include "core/distributions.h"
#include "core/report_format.h"

#include <cmath>

namespace quenda {

namespace {

// Student's t with a real number of degrees of freedom (the noncentral t with
// noncentrality 0).
long double TCdf(long double t, long double df) {
    // Computed as the noncentral t with noncentrality 0, which accepts a real number of degrees of
    // freedom.
    return ProbTNC(0, df, t);
}

std::optional<long double> TQuantile(long double p, long double df) {
    int fault = 0;
    const long double q = QuantilTNC(fault, 0, df, p);
    // A fault or a non-finite quantile leaves the value absent, and the report prints "." in its
    // place.
    if (fault != 0 || !std::isfinite(q)) return std::nullopt;
    return q;
}

TTestResult TTest(const BasicStats& b, const MeanTestOptions& o, long double alpha) {
    TTestResult r;
    // With one observation or none the test stays uncomputed, and only its heading is printed.
    if (b.n <= 1) return r;
    r.computed = true;
    const long double an = b.n;
    // A sample without spread rejects any m0 (the statistic is taken as 1e9).
    r.tc = b.sd > 0 ? (b.mean - o.m0) / (b.sd / std::sqrt(an)) : 1e9L;
    r.df = b.n - 1;
    const long double df = r.df;
    switch (o.alternative) {
    case Alternative::TwoSided:
        // The two-sided probability doubles the upper tail beyond |tc|.
        r.probability = 2 * (1 - TCdf(std::fabs(r.tc), df));
        break;
    case Alternative::Greater:
        r.probability = 1 - TCdf(r.tc, df);
        break;
    case Alternative::Less:
        r.probability = TCdf(r.tc, df);
        break;
    }
    // For α 0.05 these are the 0.975 and 0.95 quantiles.
    r.qHalf = TQuantile(1 - alpha / 2, df);
    r.q = TQuantile(1 - alpha, df);
    return r;
}

long double BinomialCdf(int trials, int k) {
    int fault = 0;
    // P(X ≤ k) for X binomial with p = 0.5; the fault code is not checked.
    return ProbBinomial(fault, 0.5L, trials, k);
}

SignTestResult SignTest(const BasicStats& b, const MeanTestOptions& o) {
    SignTestResult r;
    // ne and npos come from the basic stats, which were computed with m0; the negative count is
    // what remains of ne.
    const int ne = b.nonZeroCount;
    if (ne <= 1) return r;
    r.computed = true;
    const int npos = b.positiveCount;
    const int nneg = ne - npos;
    switch (o.alternative) {
    case Alternative::TwoSided: {
        r.s = std::min(npos, nneg);
        // S is the smaller count, and capping the tail at 0.5 keeps the probability at or below 1.
        // With ne = 10 and npos = 8, S = 2 and P(X ≤ 2) = 56/1024, so p = 0.109.
        const long double p = std::min(BinomialCdf(ne, r.s), 0.5L);
        r.probability = 2 * p;
        break;
    }
    case Alternative::Greater:
        r.s = npos;
        // P(X ≥ npos) is taken as 1 - P(X ≤ npos - 1). npos = 0 returns 1 directly rather than
        // asking for k = -1.
        r.probability = npos == 0 ? 1.0L : 1 - BinomialCdf(ne, npos - 1);
        break;
    case Alternative::Less:
        r.s = npos;
        // Lower tail P(X ≤ npos).
        r.probability = BinomialCdf(ne, npos);
        break;
    }
    return r;
}

// The differences x - m0 with |x - m0| > 1e-10 ordered by absolute value.
// The sample is sorted, so the negative differences taken from the middle
// outwards and the positive ones in order are each already sorted by absolute
// value: one merge orders them all.
std::vector<long double> DifferencesByMagnitude(std::span<const long double> x, long double m0) {
    std::vector<long double> out;
    out.reserve(x.size());
    // First index with x - m0 >= -1e-10: the end of the negative differences.
    size_t negEnd = 0;
    // Differences within 1e-10 of zero belong to neither side and are left out of the output.
    while (negEnd < x.size() && x[negEnd] - m0 < -kZeroDifference)
        ++negEnd;
    size_t posBegin = negEnd;
    while (posBegin < x.size() && !(x[posBegin] - m0 > kZeroDifference))
        ++posBegin;
    size_t i = negEnd;   // walks the negatives downwards (i - 1)
    size_t j = posBegin; // walks the positives upwards
    while (i > 0 || j < x.size()) {
        // On equal magnitudes the negative difference goes first. For x = {1, 2, 4, 6} and m0 = 3
        // the output is -1, 1, -2, 3.
        if (j >= x.size() || (i > 0 && -(x[i - 1] - m0) <= x[j] - m0)) {
            out.push_back(x[i - 1] - m0);
            --i;
        } else {
            out.push_back(x[j] - m0);
            ++j;
        }
    }
    return out;
}

WilcoxonResult Wilcoxon(std::span<const long double> x, const BasicStats& b,
                        const MeanTestOptions& o) {
    WilcoxonResult r;
    const int ne = b.nonZeroCount;
    // With one non-zero difference or none the test stays uncomputed.
    if (ne <= 1) return r;
    r.computed = true;
    const std::vector<long double> d = DifferencesByMagnitude(x, o.m0);
    const int m = static_cast<int>(d.size());
    // Average ranks over groups of tied absolute differences (within 1e-10 of
    // the group's first member); each group of f adds f^3 - f to the tie sum.
    long double tPlus = 0, ties = 0;
    // Tied absolute differences share the average of their ranks. For |d| = 1, 1, 2, 3 the first
    // group has f = 2 and rank 1.5 and adds 6 to the tie sum; 2 and 3 then get ranks 3 and 4.
    for (int i = 0; i < m;) {
        const long double first = std::fabs(d[static_cast<size_t>(i)]);
        int e = i + 1;
        // Ties are measured from the group's first member, so 1, 1 + 0.6e-10 and 1 + 1.2e-10 split
        // into two groups.
        while (e < m && std::fabs(d[static_cast<size_t>(e)]) - first <= kZeroDifference)
            ++e;
        const long double f = e - i;
        const long double rank = (i + 1) + (f - 1) / 2;
        if (f >= 2) ties += f * f * f - f;
        for (int k = i; k < e; ++k)
            if (d[static_cast<size_t>(k)] > kZeroDifference) tPlus += rank;
        i = e;
    }
    const long double an = ne;
    r.tPlus = tPlus;
    // T- is the complement of T+ in the rank total ne(ne+1)/2.
    r.tMinus = an * (an + 1) / 2 - tPlus;
    r.meanT = an * (an + 1) / 4;
    r.varianceUncorrected = an * (an + 1) * (2 * an + 1) / 24;
    r.tieSum = ties;
    // With ne = 4 and a tie sum of 6: 4 × 5 × 9/24 = 7.5 uncorrected, and 7.5 - 0.5 × 6/24 = 7.375
    // corrected.
    r.variance = r.varianceUncorrected - 0.5L * ties / 24;
    r.d = tPlus - r.meanT;
    const long double sd = std::sqrt(r.variance);
    const long double df = an - 1;
    const long double dev = r.d;
    const long double absDev = std::fabs(dev);
    // Iman's (1974) t approximation: T+ - Mt+ over its jackknife-like standard
    // error; undefined when ne Vt+ does not exceed the squared deviation.
    auto tApprox = [&](long double numerator, long double deviation) -> std::optional<long double> {
        // Gives nothing when (ne·Vt+ - deviation²)/(ne - 1) is not positive; the report then
        // prints "." for the statistic and its probability.
        const long double den = (an * r.variance - deviation * deviation) / (an - 1);
        if (!(den > 0)) return std::nullopt;
        return numerator / std::sqrt(den);
    };
    switch (o.alternative) {
    case Alternative::TwoSided:
        // The continuity correction takes 0.5 off |T+ - Mt+|. The corrected t uses the reduced
        // deviation in the denominator as well.
        r.zCorrected = (absDev - 0.5L) / sd;
        r.z = absDev / sd;
        r.pzCorrected = 2 * (1 - ProbNormal(std::fabs(r.zCorrected)));
        r.pz = 2 * (1 - ProbNormal(std::fabs(r.z)));
        r.tCorrected = tApprox(absDev - 0.5L, absDev - 0.5L);
        r.t = tApprox(absDev, dev);
        if (r.tCorrected) r.ptCorrected = 2 * (1 - TCdf(std::fabs(*r.tCorrected), df));
        if (r.t) r.pt = 2 * (1 - TCdf(std::fabs(*r.t), df));
        break;
    case Alternative::Greater:
        // Shifts T+ down by 0.5 for the upper tail, in both the numerator and the denominator of
        // the t form.
        r.zCorrected = (dev - 0.5L) / sd;
        r.z = dev / sd;
        r.pzCorrected = 1 - ProbNormal(r.zCorrected);
        r.pz = 1 - ProbNormal(r.z);
        r.tCorrected = tApprox(dev - 0.5L, dev - 0.5L);
        r.t = tApprox(dev, dev);
        if (r.tCorrected) r.ptCorrected = 1 - TCdf(*r.tCorrected, df);
        if (r.t) r.pt = 1 - TCdf(*r.t, df);
        break;
    case Alternative::Less:
        // Shifts T+ up by 0.5 for the lower tail.
        r.zCorrected = (dev + 0.5L) / sd;
        r.z = dev / sd;
        r.pzCorrected = ProbNormal(r.zCorrected);
        r.pz = ProbNormal(r.z);
        // The correction enters the numerator only.
        r.tCorrected = tApprox(dev + 0.5L, dev);
        r.t = tApprox(dev, dev);
        if (r.tCorrected) r.ptCorrected = TCdf(*r.tCorrected, df);
        if (r.t) r.pt = TCdf(*r.t, df);
        break;
    }
    return r;
}

// ---------------------------------------------------------------- report

const std::string kSep = SeparatorLine();

std::string V(long double v, int w, int d) {
    return FormatF(v, w, d);
}
// An absent value prints w-1 spaces and a "." so the column keeps width w; w = 25 gives 24 spaces.
std::string V(const std::optional<long double>& v, int w, int d) {
    return v ? FormatF(*v, w, d) : std::string(static_cast<size_t>(w - 1), ' ') + ".";
}

// Each result is followed by a blank line.
void ResultLine(std::string& out, const std::string& text) {
    out += text;
    out += kCrLf;
    out += kCrLf;
}

// The labels and formula lines of one alternative.
struct AlternativeTexts {
    const char* tH0;
    const char* tProb;
    const char* signH0;
    const char* signProb;
    const char* wilcoxonH0;
    const char* zFormula;
    const char* varianceLine;
    const char* neLine;
    const char* zLabel;
    const char* zProb;
    const char* tFormulaCorrected;
    const char* tFormula;
    const char* tProbLabel;
    // Set only for the lower alternative, whose corrected t keeps the uncorrected deviation in the
    // denominator; it adds a remark under the formula.
    bool numeratorOnlyNote;
};

const AlternativeTexts kTwoSided{
    " Teste para H0: Média populacional = ",
    " Pr > |tc| = ",
    " Teste para H0: Média (mediana) populacional = ",
    " 2*Pr [S <= min(n+,n-)]  = ",
    " Teste para H0: Média (mediana) populacional =  ",
    "Zc=(|T+ - Mt+|-0.5)/(Vt+)^0.5                     ",
    "Vt+=[(ne(ne+1)(2ne+1)-0.5*Sum(f*f*f-f)]/24 em que:",
    "ne: é o tamanho efetivo amostral, ou seja, número de X(j)<>m0",
    "Zc = (|T+ - Mt+|-0.5)/(Vt+)^0.5 =               ",
    "2*P(Z>|Zc|) = 2*Pr [T+ <= min(t+,t-)]  =        ",
    "tc=(|T+ - Mt+|-0.5)/{[ne*Vt+-(|T+ - Mt+|-0.5)^2]/(ne-1)}^0.5",
    "tc=(T+ - Mt+)/{[ne*Vt+-(T+ - Mt+)^2]/(ne-1)}^0.5",
    "2*P(t>|tc|) = 2*Pr [T+ <= min(t+,t-)]  =        ",
    false,
};

const AlternativeTexts kGreater{
    " Teste para H0: Média populacional <= ",
    " Pr > tc = ",
    " Teste para H0: Média (mediana) populacional <= ",
    " Pr [S >= s]             = ",
    " Teste para H0: Média (mediana) populacional <= ",
    "Zc=(T+ - 0.5 - Mt+)/(Vt+)^0.5                     ",
    "Vt+=[(ne(ne+1)(2ne+1)-0.5*Sum(f*f*f-f)]/24 em que:",
    "ne: é o tamanho efetivo amostral, ou seja, número de X(j)<>m0, para todo j",
    "Zc = (T+ - 0.5 - Mt+)/(Vt+)^0.5 =               ",
    "P(Z>Zc) = Pr [T+ >= t+]  =                      ",
    "tc=(T+ - 0.5 - Mt+)/{[ne*Vt+ - (T+ - 0.5 - Mt+)^2]/(ne-1)}^0.5",
    "tc=(T+ - Mt+)/{[ne*Vt+ - (T+ - Mt+)^2]/(ne-1)}^0.5",
    "P(t>tc) = Pr [T+ >= t+]  =                      ",
    false,
};

const AlternativeTexts kLess{
    " Teste para H0: Média populacional >= ",
    " Pr < tc = ",
    " Teste para H0: Média (mediana) populacional >= ",
    " Pr [S <= s ]            = ",
    " Teste para H0: Média (mediana) populacional >= ",
    "Zc=(T+ + 0.5 - Mt+)/(Vt+)^0.5                     ",
    "Vt+=[(ne(ne+1)(2ne+1) - 0.5*Sum(f*f*f-f)]/24 em que:",
    "ne: é o tamanho efetivo amostral, ou seja, número de X(j)<>m0",
    "Zc = (T+ + 0.5 - Mt+)/(Vt+)^0.5 =               ",
    "P(Z<Zc) = Pr [T+ <= t+]  =                      ",
    "tc=(T+ + 0.5 - Mt+)/{[ne*Vt+ - (T+ - Mt)^2]/(ne-1)}^0.5",
    "tc = (T+ - Mt+)/{[ne*Vt+  -  (T+ - Mt+)^2]/(ne-1)}^0.5",
    "P(t<tc) = Pr [T+ <= t+]  =                      ",
    true,
};

// TwoSided, and any value not listed, uses the two-sided texts.
const AlternativeTexts& Texts(Alternative a) {
    switch (a) {
    case Alternative::Greater:
        return kGreater;
    case Alternative::Less:
        return kLess;
    case Alternative::TwoSided:
        break;
    }
    return kTwoSided;
}

void AppendTTest(std::string& out, const MeanTestsResult& r, const AlternativeTexts& tx, int d) {
    out += kSep + kCrLf + kCrLf + "      Teste de hipótese sobre a média populacional " + kCrLf +
           kCrLf + kSep + kCrLf + kCrLf;
    const TTestResult& t = r.t;
    // When the test was not computed, only the heading is written.
    if (!t.computed) return;
    out += std::string(" Teste de t de Student - pressuposição de normalidade é assumida!") +
           kCrLf + kSep + kCrLf;
    ResultLine(out, tx.tH0 + V(r.options.m0, 25, d));
    ResultLine(out, " tc = " + V(t.tc, 25, d) + "   " + tx.tProb + V(t.probability, 20, d));
    ResultLine(out, " Graus de liberdade = " + FormatI(t.df, 20));
    ResultLine(out, " t tabelado (quantil superior p/2 ou p)");
    ResultLine(out, " p = " + V(r.alpha, 20, d));
    ResultLine(out, " t(p/2) = " + V(t.qHalf, 25, d));
    ResultLine(out, " t(p) = " + V(t.q, 25, d));
    out += kSep + kCrLf + kCrLf;
}

void AppendSignHeader(std::string& out) {
    out += kSep + kCrLf + kCrLf + "      Teste de hipótese sobre a média (mediana) populacional " +
           kCrLf + kCrLf + kSep + kCrLf + kCrLf;
}

void AppendSignTest(std::string& out, const MeanTestsResult& r, const AlternativeTexts& tx, int d) {
    AppendSignHeader(out);
    const SignTestResult& s = r.sign;
    if (!s.computed) return;
    out += std::string(" Teste exato do sinal- pressuposição de simetria é assumida!") + kCrLf +
           kSep + kCrLf;
    ResultLine(out, tx.signH0 + V(r.options.m0, 25, d));
    // s is the statistic chosen by the alternative: min(n+, n-) for the two-sided test, n+
    // otherwise.
    out += " (Sinais positivos (S=n+):   n+ = " + FormatI(s.s, 25) + "   " + kCrLf + kCrLf;
    ResultLine(out, tx.signProb + V(s.probability, 20, d));
    ResultLine(out, " Número de sinais efetivos nefet = (n+) + (n-) = " + FormatI(r.ne, 20));
    out += kSep + kCrLf + kCrLf;
}

// Writes the rank sums and variances, then the normal approximation, then Iman's t approximation.
// Each approximation is given with and without the continuity correction.
void AppendWilcoxon(std::string& out, const MeanTestsResult& r, const AlternativeTexts& tx, int d) {
    AppendSignHeader(out);
    const WilcoxonResult& w = r.wilcoxon;
    if (!w.computed) return;
    out += std::string(" Teste do sinal com postos  de Wilcoxon - pressupõe simetria!") + kCrLf +
           kSep + kCrLf;
    ResultLine(out, tx.wilcoxonH0 + V(r.options.m0, 25, d));
    auto line = [&](const char* label, const std::string& value) {
        out += label + value + "   " + kCrLf + kCrLf;
    };
    line("Soma dos postos com sinais positivos (T+): T+ = ", V(w.tPlus, 25, d));
    line("Soma dos postos com sinais negativos (T-): T- = ", V(w.tMinus, 25, d));
    line(" Média de T+ (Mt+):                             ", V(w.meanT, 25, d));
    line(" T+ - Mt+ =                                     ", V(w.d, 25, d));
    line("Variância de T+ não corrigida para empates(St+):", V(w.varianceUncorrected, 25, d));
    line("Variância de T+ corrigida para empates (Vt+):   ", V(w.variance, 25, d));
    line("Correção de empates Sum(f*f*f-f):               ", V(w.tieSum, 25, d));
    line("Tamanho efetivo amostral:        ne =           ", FormatI(r.ne, 25));

    out += kSep + kCrLf;
    out += std::string("Aproximação normal  com correção de continuidade ") + kCrLf;
    out += std::string(tx.zFormula) + kCrLf;
    out += std::string(tx.varianceLine) + kCrLf;
    out +=
        std::string(
            "f representa o número de empates e a soma extende-se por todos os grupos de empates") +
        kCrLf;
    out += std::string(tx.neLine) + kCrLf;
    out += std::string("<>: \"significa diferente de\"       ") + kCrLf;
    out += std::string("Também é apresentado o teste sem correção de continuidade") + kCrLf;
    out += kSep + "   " + kCrLf + kCrLf;
    line(tx.zLabel, V(w.zCorrected, 25, d));
    line(tx.zProb, V(w.pzCorrected, 25, d));
    line("Zc = (T+ - Mt+)/(Vt+)^0.5 =                     ", V(w.z, 25, d));
    line(tx.zProb, V(w.pz, 25, d));

    out += kSep + "   " + kCrLf;
    out += std::string("Aproximação t  com correção de continuidade (Iman, 1974)   ") + kCrLf;
    out += std::string(tx.tFormulaCorrected) + kCrLf;
    if (tx.numeratorOnlyNote) out += std::string("obs. Correção somente no numerador!!! ") + kCrLf;
    out += std::string("Também é apresentado o teste sem correção de continuidade") + kCrLf;
    out += std::string(tx.tFormula) + kCrLf + kCrLf;
    out += kSep + kCrLf + kCrLf;
    line("tc=                                             ", V(w.tCorrected, 25, d));
    line(tx.tProbLabel, V(w.ptCorrected, 25, d));
    line("Sem correção de continuidade!  tc =             ", V(w.t, 25, d));
    line(tx.tProbLabel, V(w.pt, 25, d));
    out += std::string(kCrLf) + kCrLf + kSep + kCrLf + kCrLf;
}

} // namespace

// Every test enabled in the options is computed from the same basic stats. Disabled tests keep
// their default result and are skipped by AppendMeanTests, which checks the same flags.
MeanTestsResult ComputeMeanTests(std::span<const long double> x, const BasicStats& basic,
                                 const MeanTestOptions& options, long double alpha) {
    MeanTestsResult r;
    r.options = options;
    r.alpha = alpha;
    r.n = basic.n;
    r.ne = basic.nonZeroCount;
    if (options.t) r.t = TTest(basic, options, alpha);
    if (options.sign) r.sign = SignTest(basic, options);
    if (options.wilcoxon) r.wilcoxon = Wilcoxon(x, basic, options);
    return r;
}

// The reports follow a fixed order: the t test, then the sign test, then Wilcoxon.
void AppendMeanTests(std::string& out, const MeanTestsResult& r, int d) {
    const AlternativeTexts& tx = Texts(r.options.alternative);
    if (r.options.t) AppendTTest(out, r, tx, d);
    if (r.options.sign) AppendSignTest(out, r, tx, d);
    if (r.options.wilcoxon) AppendWilcoxon(out, r, tx, d);
}

} // namespace quenda

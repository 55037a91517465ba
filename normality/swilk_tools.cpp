// SPDX-License-Identifier: GPL-3.0-or-later
#include "normality/swilk_tools.h"

#include "core/report_format.h"
#include "core/text.h"
#include "normality/shapiro_wilk.h"

#include <algorithm>

namespace quenda {

namespace {

// This line appears in each of the three reports.
constexpr const char* kAlgorithmLine =
    "Algoritmo usado: AS R94. T. Applied Statistic - Serie C (1995) vol.44, n4.";

// This only informs the user; the computation goes on for any n.
void WarnIfLarge(int n, Prompter& prompter) {
    if (n > kSwilkMaxRecommended) prompter.Message(kSwilkLargeNMessage);
}

// The first 30 characters of a name longer than 30; a shorter name padded
// to 31 (so that a name of exactly 30 characters is the only one followed
// by just the separating blank).
std::string NameColumn(const std::string& name) {
    // Utf8Length counts characters, so multi-byte letters take one column each. The loop counts
    // lead bytes (those not of the form 10xxxxxx) and stops at the lead byte of the 31st
    // character, so the cut never splits a UTF-8 sequence.
    const int len = Utf8Length(name);
    if (len > 30) {
        size_t bytes = 0;
        for (int chars = 0; bytes < name.size(); ++bytes) {
            if ((static_cast<unsigned char>(name[bytes]) & 0xC0) != 0x80) {
                if (chars == 30) break;
                ++chars;
            }
        }
        return name.substr(0, bytes);
    }
    if (len < 30) return PadRight(name, 31);
    return name;
}

} // namespace

SwilkSampleResult RunSwilkSample(const DataTable& table, const SwilkSampleOptions& options,
                                 Prompter& prompter) {
    SwilkSampleResult result;
    // The selection is sorted and deduplicated on a copy, so each field gives at most one line, in
    // field-index order.
    std::vector<int> fields = options.fields;
    std::sort(fields.begin(), fields.end());
    fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
    std::vector<long double> x;
    for (int f : fields) {
        // Indices outside the table and text fields are skipped without a line or a message.
        if (f < 0 || f >= table.FieldCount() || table.Field(f).IsText()) continue;
        x.clear();
        x.reserve(static_cast<size_t>(table.RecordCount()));
        for (int r = 0; r < table.RecordCount(); ++r)
            if (!table.IsNull(r, f)) x.push_back(static_cast<long double>(table.Number(r, f)));
        // Sorting first means SwilkW's order check is satisfied before the test runs.
        std::sort(x.begin(), x.end());
        SwilkSampleLine line;
        line.field = table.Field(f).name;
        line.n = static_cast<int>(x.size());
        // The warning is shown once for each field above the limit.
        WarnIfLarge(line.n, prompter);
        // A field with fewer than 3 values or with all values equal still gets a line, carrying
        // its fault and W = Pr = 1.
        const SwilkResult t = SwilkTest(x, CoefficientStorage::Double);
        line.w = t.w;
        line.pw = t.pw;
        line.fault = t.fault;
        result.lines.push_back(line);
    }
    return result;
}

std::string RenderSwilkSample(const SwilkSampleResult& result) {
    std::string s;
    s += "Teste de normalidade W de Shapiro-Wilk e seu valor de significância. ";
    s += kCrLf;
    s += kAlgorithmLine;
    s += std::string(kCrLf) + kCrLf + kCrLf + kCrLf;
    s += "Variável                               n               W      Pr<W";
    s += kCrLf;
    for (const auto& line : result.lines) {
        // The name fills 31 columns plus a blank, n takes 8, W takes 15 with 13 decimals, and the
        // probability takes 9 with 7 decimals.
        s += NameColumn(line.field) + " " + FormatI(line.n, 8) + " " + FormatF(line.w, 15, 13) +
             " " + FormatF(line.pw, 9, 7) + kCrLf;
    }
    s += std::string(kCrLf) + kCrLf + kCrLf + kCrLf;
    return s;
}

std::optional<SwilkCoefficientsResult> RunSwilkCoefficients(int n, Prompter& prompter) {
    if (n > kSwilkMaxCoefficientN) {
        prompter.Message(kSwilkCoefficientNTooLarge);
        return std::nullopt;
    }
    WarnIfLarge(n, prompter);
    SwilkCoefficientsResult r;
    r.n = n;
    // (n + 1) div 2 lines are shown, so odd n lists the zero middle coefficient; n = 7 gives 4
    // lines from 3 computed values. For n = 1 or 2 the single line stays 0, because
    // SwilkCoefficients returns nothing below 3.
    const int lines = n > 0 ? (n + 1) / 2 : 0;
    r.a.assign(static_cast<size_t>(lines), 0.0L);
    const std::vector<long double> a = SwilkCoefficients(n, CoefficientStorage::Double);
    // The copy fits because n div 2 <= (n + 1) div 2.
    std::copy(a.begin(), a.end(), r.a.begin());
    return r;
}

std::string RenderSwilkCoefficients(const SwilkCoefficientsResult& result) {
    std::string s;
    s += std::string("Valores de ai da distribuição normal, que") + kCrLf;
    s += std::string("são assintoticamente  proporcionais   as") + kCrLf;
    s += std::string("correspondentes estatísticas de    ordem") + kCrLf;
    s += std::string("esperadas da distribuição normal") + kCrLf;
    s += kAlgorithmLine;
    s += std::string(kCrLf) + kCrLf + kCrLf + kCrLf;
    s += std::string("Observação (i)              a(i) ") + kCrLf;
    for (size_t i = 0; i < result.a.size(); ++i)
        s += FormatI(static_cast<long long>(i + 1), 12) + " " + FormatF(result.a[i], 18, 9) + kCrLf;
    s += std::string(kCrLf) + kCrLf + kCrLf + kCrLf;
    return s;
}

std::optional<std::string> SwilkCoefficientsCommand(Prompter& prompter) {
    auto text = prompter.AskText("Tamanho da amostra", "entre com n");
    // A cancelled prompt or an unparsable n ends the command silently, with no message.
    if (!text) return std::nullopt;
    auto n = ParseInt(*text);
    if (!n) return std::nullopt;
    auto r = RunSwilkCoefficients(*n, prompter);
    if (!r) return std::nullopt;
    return RenderSwilkCoefficients(*r);
}

std::optional<SwilkProbabilityResult> RunSwilkProbability(int n, long double w,
                                                          Prompter& prompter) {
    // Both endpoints are accepted; w = 1 reaches SwilkProbability with w1 = 0 and yields 1.
    if (w > 1 || w < 0) {
        prompter.Message(kSwilkWOutOfRange);
        return std::nullopt;
    }
    WarnIfLarge(n, prompter);
    SwilkProbabilityResult r;
    r.n = n;
    r.w = w;
    // Here 1 - W comes from the typed value rather than from a sample, and n < 3 gives 1 without
    // any computation.
    r.pw = n < 3 ? 1.0L : SwilkProbability(n, w, 1 - w);
    // For n = 3 the published constants put the probability of small W a
    // hair below zero.
    if (r.pw < 0) r.pw = 1e-19L;
    return r;
}

std::string RenderSwilkProbability(const SwilkProbabilityResult& result) {
    std::string s;
    s += "Probabilidades do teste Wde Shapiro-Wilk e seu valor de significância. ";
    s += kCrLf;
    s += kAlgorithmLine;
    s += std::string(kCrLf) + kCrLf + kCrLf + kCrLf;
    s += std::string("        n               W      Pr<W") + kCrLf;
    s += FormatI(result.n, 9) + " " + FormatF(result.w, 15, 13) + " " + FormatF(result.pw, 7, 7) +
         kCrLf;
    return s;
}

std::optional<std::string> SwilkProbabilityCommand(Prompter& prompter) {
    auto nText = prompter.AskText("Tamanho da amostra", "entre com n");
    if (!nText) return std::nullopt;
    auto wText = prompter.AskText("Valor de W", "entre com Wc");
    if (!wText) return std::nullopt;
    // Both answers are asked for before either is parsed; a bad value in either one aborts
    // silently.
    auto n = ParseInt(*nText);
    auto w = ParseReal(*wText);
    if (!n || !w) return std::nullopt;
    auto r = RunSwilkProbability(*n, *w, prompter);
    if (!r) return std::nullopt;
    return RenderSwilkProbability(*r);
}

} // namespace quenda

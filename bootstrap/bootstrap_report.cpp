// SPDX-License-Identifier: GPL-3.0-or-later
//
// The report of the bootstrap comparisons: fixed-width monospaced blocks.
#include "bootstrap/bootstrap.h"

#include "core/report_format.h"

#include <cmath>
#include <string>

namespace quenda {

namespace {

// The horizontal rule used between every block: 79 hyphens, matching the fixed width of the
// columns below.
const std::string kDash(79, '-');
// Every report line ends in CR LF, and the literal "\r\n" strings elsewhere in this file use the
// same ending, so the whole report stays uniform.
constexpr const char* kNl = "\r\n";

// Cut or pad (with blanks on the right) to exactly `width` characters.
std::string Fit(const std::string& s, int width) {
    // Width is counted in UTF-8 characters, not bytes. A string that fits is padded. A longer one
    // is copied one whole character at a time, sizing each by its lead byte: 0xF0 and up is four
    // bytes, 0xE0 and up three, 0xC0 and up two, anything else one. For example, "Ração" at width
    // 3 gives "Raç", which is four bytes.
    if (Utf8Length(s) <= width) return PadRight(s, width);
    std::string out;
    int chars = 0;
    for (size_t i = 0; i < s.size();) {
        size_t len = 1;
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        // The test comes before the append, so the loop stops after exactly `width` characters. No
        // padding is needed because this branch only runs when the text is longer than `width`.
        if (chars == width) break;
        out.append(s, i, len);
        ++chars;
        i += len;
    }
    return out;
}

void Line(std::string& out, const std::string& s) {
    out += s;
    out += kNl;
}

// Builds the group-letter column for the treatment at rank `position`. Group i gets the label "a"
// plus (count − i), so the first group has the highest number. With three groups where only the
// first covers ranks 0..1, rank 0 shows "a3" followed by blanks. Groups that do not cover the rank
// print blanks of the label's width, which keeps later labels in their columns. The `first` and
// `last` bounds are inclusive.
std::string GroupColumn(const std::vector<BootstrapGroup>& groups, int position) {
    const int g = static_cast<int>(groups.size());
    std::string s;
    for (int i = 0; i < g; ++i) {
        const std::string label = "a" + std::to_string(g - i);
        const auto& x = groups[static_cast<size_t>(i)];
        s += x.first <= position && position <= x.last ? label : std::string(label.size(), ' ');
    }
    return s;
}

// Writes the run settings (resamples, seed) and the analysis of variance table that opens every
// procedure's report. It ends with the heading of the comparisons that follow.
void AnovaBlock(const BootstrapResult& r, std::string& out) {
    const auto& a = r.anova;
    out += kNl + kDash + "\r\n\r\n";
    Line(out, "Número de reamostragem de bootstrap: " + std::to_string(r.resamples));
    Line(out, "Semente do gerador aleatório: " + std::to_string(r.seed));
    // The skipped-records line appears only when some records were actually dropped.
    if (r.skippedRecords > 0)
        Line(out, "Registros omitidos por células vazias: " + std::to_string(r.skippedRecords));
    out += kNl;
    Line(out, "Análise de variância via bootstrap");
    out += kDash + "\r\n\r\n";
    Line(out, "FV                   G.L.               S.Q.               Q.M.       F    Pr>F");
    Line(out, kDash);
    Line(out, Fit(r.classField, 17) + " " + FormatI(a.dfTreatments, 7) + " " +
                  FormatF(a.ssTreatments, 18, 6) + " " + FormatF(a.msTreatments, 18, 8) + " " +
                  FormatF(a.f, 7, 3) + " " + FormatF(r.PF(), 7, 4));
    Line(out, std::string("Erro             ") + " " + FormatI(a.dfError, 7) + " " +
                  FormatF(a.ssError, 18, 6) + " " + FormatF(a.msError, 18, 8));
    Line(out, kDash);
    // The Total row is closed with three line ends directly, leaving two blank lines before the
    // parametric probability.
    out += std::string("Total            ") + " " + FormatI(a.dfTotal, 7) + " " +
           FormatF(a.ssTotal, 18, 6) + "\r\n\r\n\r\n";
    Line(out, "Probabilidade paramétrica do teste F assumindo normalidade:  " +
                  FormatF(a.pParametric, 7, 4));
    // CV is 100·√MSE divided by the grand mean. For example, MSE 4 and mean 20 give 10.0000. A
    // zero mean would divide by zero, so a right-aligned "-" is shown instead.
    const std::string cv = a.grandMean != 0
                               ? FormatF(100 * std::sqrt(a.msError) / a.grandMean, 10, 4)
                               : PadLeft("-", 10);
    Line(out, "Média geral:  " + FormatF(a.grandMean, 19, 10) + "         CV: " + " " + cv);
    Line(out, "Obs.: P-valores = (c+1)/(n+1): c dos n valores reamostrados >= o observado.");
    out += kDash + "\r\n\r\n";
    out += "Resultado das comparações múltiplas via bootstrap\r\n\r\n";
    out += kDash + "\r\n\r\n";
}

// Shared heading of the treatment-code table, used by both the pairwise and the control layouts.
void CodesHeader(std::string& out) {
    Line(out, "Comparações múltiplas com probabilidades ajustadas e corrigidas");
    Line(out, kDash);
    Line(out, "");
    Line(out, "Codificações usadas para os tratamentos e médias observadas");
    Line(out, kDash);
    Line(out, "");
    Line(out, "  Codific. Nome  ou  número no arquivo                  média");
    Line(out, kDash);
}

// Placeholder for cells with no comparison. It is as wide as the 14-character number cells, so the
// columns stay aligned.
const std::string kNoEntry = "             -";

// Treatments are listed in the ranking `r.order`, so code p+1 means the p-th ranked treatment, not
// its position in the file. The `mean` lambda reads a treatment's mean by that rank.
void PairsTable(const BootstrapResult& r, std::string& out) {
    const int k = r.k();
    const auto mean = [&](int p) {
        return r.treatments[static_cast<size_t>(r.order[static_cast<size_t>(p)])].mean;
    };
    CodesHeader(out);
    for (int p = 0; p < k; ++p)
        Line(out,
             FormatI(p + 1, 10) + " " +
                 Fit(r.treatments[static_cast<size_t>(r.order[static_cast<size_t>(p)])].name, 30) +
                 " " + FormatF(mean(p), 19, 6));
    Line(out, kDash);
    Line(out, "");
    Line(out, "");
    Line(out, "Valores observados de:");
    Line(out, "[X(i)-X(j)]    Pr|[X(i)-X(j)]|>0 corr.  e   Pr|[X(i)-X(j)]|>0 aj.");
    Line(out, kDash);
    Line(out, "");
    // The matrix is printed in vertical slices of at most five columns. For example, k = 7 gives
    // columns 1–5, then 6–7. Within each slice, every treatment gets three lines (difference,
    // corrected P, adjusted P) and a blank line.
    for (int c0 = 0; c0 < k; c0 += 5) {
        const int c1 = std::min(k, c0 + 5);
        std::string head = "Cod. ";
        for (int c = c0; c < c1; ++c)
            head += FormatI(c + 1, 14) + " ";
        Line(out, head);
        Line(out, kDash);
        for (int i = 0; i < k; ++i) {
            std::string l1 = FormatI(i + 1, 4) + " ", l2 = "P-c  ", l3 = "P-a  ";
            for (int c = c0; c < c1; ++c) {
                // Only cells below the diagonal are filled. The difference is the mean of rank i
                // minus the mean of rank c, and the probabilities are read with the smaller rank
                // first.
                if (c < i) {
                    l1 += FormatF(mean(i) - mean(c), 14, 6) + " ";
                    l2 += FormatF(r.PCorrected(c, i), 14, 6) + " ";
                    l3 += FormatF(r.PAdjusted(c, i), 14, 6) + " ";
                } else {
                    l1 += kNoEntry + " ";
                    l2 += kNoEntry + " ";
                    l3 += kNoEntry + " ";
                }
            }
            Line(out, l1);
            Line(out, l2);
            Line(out, l3);
            Line(out, "");
        }
        Line(out, kDash);
        Line(out, "");
    }
}

// Lists each ranked mean with the groups whose inclusive rank span contains it.
void GroupTable(const BootstrapResult& r, std::string& out) {
    const auto& a = r.anova;
    Line(out, "Média harmônica:                " + FormatF(a.harmonicN, 19, 6) + " ");
    Line(out, "Nível nomimal de significância: " + FormatF(r.alpha, 19, 6) + " ");
    Line(out, kDash);
    Line(out, "Obs. Cod.: indica codificação ou nome dos tratamentos veja tabela anterior");
    Line(out, "");
    Line(out, "      Cod.               média Grupo                         ");
    Line(out, kDash);
    for (int p = 0; p < r.k(); ++p)
        Line(out,
             FormatI(p + 1, 10) + " " +
                 FormatF(r.treatments[static_cast<size_t>(r.order[static_cast<size_t>(p)])].mean,
                         19, 6) +
                 " " + GroupColumn(r.groups, p));
    Line(out, kDash);
    Line(out, "");
    Line(out, "");
}

// Unlike the other tables, treatments here are listed in file order, so code i+1 is the
// treatment's position in the file. The control, at index `r.control`, is then named again in
// full, without the 30-character cut.
void ControlTable(const BootstrapResult& r, std::string& out) {
    const int k = r.k(), v = r.control;
    const auto& tv = r.treatments[static_cast<size_t>(v)];
    CodesHeader(out);
    for (int i = 0; i < k; ++i) {
        const auto& t = r.treatments[static_cast<size_t>(i)];
        Line(out, FormatI(i + 1, 10) + " " + Fit(t.name, 30) + " " + FormatF(t.mean, 19, 6));
    }
    Line(out, FormatI(v + 1, 10) + " " + tv.name + ": " + " " + "Testemunha - Controle");
    Line(out, "");
    Line(out, "");
    Line(out, "Valores observados de:");
    Line(out, "[X(i)-X(testemunha)]   Pr|[X(i)-X(test)]|>0 corr.  e   Pr|[X(i)-X(test)]|>0 aj.");
    Line(out, kDash);
    Line(out, "");
    Line(out, "  Cod.         [X(i)-X(k)]            P|X(i)-X(k)|>0           P|X(i)-X(k)|>0  ");
    Line(out, "              k:testemunha              Corrigido                 Ajustado     ");
    Line(out, kDash);
    for (int i = 0; i < k; ++i) {
        // The control is not compared with itself, so its row is left out.
        if (i == v) continue;
        Line(out, FormatI(i + 1, 6) + " " +
                      FormatF(r.treatments[static_cast<size_t>(i)].mean - tv.mean, 19, 6) + " " +
                      FormatF(r.PCorrected(0, i), 23, 6) + " " + FormatF(r.PAdjusted(0, i), 23, 6));
    }
    Line(out, kDash);
    Line(out, "Média harmônica:                " + FormatF(r.anova.harmonicN, 19, 6) + " ");
    Line(out, "Nível nomimal de significância: " + FormatF(r.alpha, 19, 6) + " ");
    // The adjusted least significant difference is the standard error scaled by the bootstrap
    // critical value `qMax`. The Tukey report prints the same product.
    Line(out, "DMS ajustada:                   " + FormatF(r.anova.se * r.qMax, 19, 6) + " ");
    Line(out, kDash);
    Line(out, "");
}

// Each ranked treatment is shown with its Scott-Knott group number from `skGroup`, indexed by
// rank. The partitions table follows, where every treatment index is shifted by one to match the
// printed codes.
void ScottKnottBlock(const BootstrapResult& r, std::string& out) {
    Line(out, "Teste de bootstrap análogo ao processo de Scott-Knott");
    Line(out, kDash);
    Line(out, "Média harmônica do número de repetiçõe: " + FormatF(r.anova.harmonicN, 19, 6) + " ");
    Line(out, "Nível nomimal de significância:         " + FormatF(r.alpha, 19, 6) + " ");
    Line(out, kDash);
    Line(out, "Obs. Codific.: indica codificação ou nome dos tratamentos no arquivo");
    Line(out, "");
    Line(out, "  Codific. Nome  ou  número no arquivo                  média Grupos             ");
    Line(out, kDash);
    for (int p = 0; p < r.k(); ++p) {
        const auto& t = r.treatments[static_cast<size_t>(r.order[static_cast<size_t>(p)])];
        Line(out, FormatI(p + 1, 10) + " " + Fit(t.name, 30) + " " + FormatF(t.mean, 19, 6) + " " +
                      "a" + std::to_string(r.skGroup[static_cast<size_t>(p)]));
    }
    Line(out, kDash);
    Line(out, "Sumário das partições e estatísticas de bootstrap do proc. de SK");
    Line(out, "obs. DI, DF, EI e EF indicam os tratamentos do grupo da direita e esquerda,");
    Line(out, "     primeira letra, e tratamentos (codificação) incial e final, segunda letra!");
    Line(out, "     Estatística lambda 0 (veja Scott e Knott, 1974) simbolizada por L0.");
    Line(out, kDash);
    // The columns are printed left block first; the heading follows them.
    Line(out, "Partição #    EI    EF    DI    DF      Estatística L0             P-valor");
    Line(out, kDash);
    for (size_t p = 0; p < r.partitions.size(); ++p) {
        const auto& x = r.partitions[p];
        Line(out, FormatI(static_cast<long long>(p) + 1, 10) + " " + FormatI(x.ei + 1, 5) + " " +
                      FormatI(x.ef + 1, 5) + " " + FormatI(x.di + 1, 5) + " " +
                      FormatI(x.df + 1, 5) + " " + FormatF(x.lambda0, 19, 6) + " " +
                      FormatF(r.PPartition(static_cast<int>(p)), 19, 6));
    }
    Line(out, kDash);
}

} // namespace

// Writes the response-variable line, then the blocks for the chosen procedure. Every procedure
// starts with the analysis of variance. The control procedure prints no title line of its own.
std::string RenderBootstrap(const BootstrapResult& r) {
    std::string out = " Análise da variável:  " + r.responseField + "\r\n\r\n";
    switch (r.procedure) {
    case BootstrapProcedure::Tukey:
        out += "Comparações múltiplas bootstrap análogas ao procedimento de Tukey\r\n\r\n";
        AnovaBlock(r, out);
        PairsTable(r, out);
        Line(out, kDash);
        Line(out, "");
        Line(out, "Bootstrap DMS:                  " + FormatF(r.anova.se * r.qMax, 19, 6) + " ");
        GroupTable(r, out);
        break;
    case BootstrapProcedure::Snk:
        out += "Comparações múltiplas bootstrap análogas ao procedimento SNK\r\n\r\n";
        AnovaBlock(r, out);
        PairsTable(r, out);
        Line(out, kDash);
        Line(out, "");
        Line(out, "Teste de bootstrap análogo ao processo de SNK");
        Line(out, kDash);
        // SNK gets one critical difference per range size: entry i of `qRange` serves ranges of
        // i+2 means. For example, three entries print lines for 2, 3 and 4 means.
        for (size_t i = 0; i < r.qRange.size(); ++i)
            Line(out, "Bootstrap DMS:   " + FormatF(r.anova.se * r.qRange[i], 19, 6) + " " +
                          "Número de médias: " + FormatI(static_cast<long long>(i) + 2, 8));
        GroupTable(r, out);
        break;
    case BootstrapProcedure::ScottKnott:
        out += "Análise de agrupamento de Scott e Knott via bootstrap\r\n\r\n";
        AnovaBlock(r, out);
        ScottKnottBlock(r, out);
        break;
    case BootstrapProcedure::Control:
        AnovaBlock(r, out);
        ControlTable(r, out);
        break;
    }
    return out;
}

} // namespace quenda

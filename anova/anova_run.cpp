// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/anova_run.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quenda {

namespace {

const char* const kTooManyFields = "Quenda não suporta arquivos com mais de 60 colunas\rPara fins "
                                   "de análise de variância!\rQuebre "
                                   "seu arquivo em dois, ou mais arquivos com parte das variáveis!";
const char* const kWrongTerms =
    "Fontes de variação com digitação errada, \rou faltando * ou parenteses!";
const char* const kIllegalTransformation = "Operação ilegal na variável resposta\rEscolha uma "
                                           "opção de transformação adequada para os seus dados";
const char* const kNoData =
    "A variável em questão não possuí\rdados digitados no arquivo de dados!";
const char* const kProcedureFailed =
    "Algum problema foi detectado com os seus dados!\rIsso pode causar erros (somas de quadrados "
    "negativas), na ANAVA!";
const char* const kNotNumeric = "Esta variável não é numérica, e \rnão pode ser analisada!";

std::vector<std::string> FieldNames(const DataTable& table) {
    std::vector<std::string> names;
    for (int c = 0; c < table.FieldCount(); ++c)
        names.push_back(table.Field(c).name);
    return names;
}

// The model prepared for computation: its coded variables and each line's term.
struct PreparedModel {
    std::vector<std::string> variableNames;
    std::vector<LineTerm> terms;
};

PreparedModel PrepareModel(const AnovaOptions& options, const std::vector<std::string>& fields) {
    PreparedModel m;
    auto indexOf = [&](const std::string& name) {
        auto it = std::find(m.variableNames.begin(), m.variableNames.end(), name);
        if (it != m.variableNames.end()) return static_cast<int>(it - m.variableNames.begin());
        m.variableNames.push_back(name);
        return static_cast<int>(m.variableNames.size()) - 1;
    };
    for (const auto& line : options.lines) {
        const TermVariables tv = VariablesOfLine(line.text, fields);
        LineTerm t;
        t.kind = KindOfLine(line.text);
        t.computation = ComputationKind(line.text);
        for (size_t i = 0; i < tv.names.size(); ++i) {
            const int v = indexOf(tv.names[i]);
            t.variables.push_back(v);
            (tv.nesting[i] ? t.nesting : t.nested).push_back(v);
        }
        m.terms.push_back(std::move(t));
    }
    return m;
}

// The level-means pass of a main effect: the levels in ascending order with
// their counts and means.
std::vector<LevelMean> LevelMeans(ModelData& data, CellSums& sums, int variable, long double med) {
    const Partition& p = data.PartitionOf({variable});
    std::vector<long double> totals, counts;
    sums.CellTotals(p, totals, counts);
    std::vector<LevelMean> levels;
    for (int c = 0; c < p.cellCount; ++c) {
        if (counts[static_cast<size_t>(c)] == 0) continue;
        LevelMean l;
        l.value = data.CellValues(p, c)[0];
        l.count = counts[static_cast<size_t>(c)];
        l.mean = med + totals[static_cast<size_t>(c)] / l.count;
        l.position = static_cast<int>(levels.size()) + 1;
        levels.push_back(std::move(l));
    }
    return levels;
}

// A procedure of a main-effect line; false when it prints nothing.
using MainEffectProcedure = bool (*)(MeansTest& test, long double alpha, CriticalValues& critical);

bool TestOfMeans(MeansTest& test, long double alpha, CriticalValues& critical) {
    test.means = SortByMean(std::move(test.means));
    RunMeansTest(test, alpha, critical);
    // The printing needs the standard error; a negative error mean square
    // fails here, before anything is printed.
    (void)test.StandardError();
    return true;
}

// Contrasts and regression on levels keep the means in level order; they
// are not built yet and print nothing.
bool NotYetAvailable(MeansTest&, long double, CriticalValues&) {
    return false;
}

const MainEffectProcedure kMainEffectProcedures[kProcedureCount] = {
    nullptr,         // 0 no test
    TestOfMeans,     // 1 Tukey
    TestOfMeans,     // 2 SNK
    TestOfMeans,     // 3 Bonferroni
    TestOfMeans,     // 4 LSD
    TestOfMeans,     // 5 Scott-Knott
    NotYetAvailable, // 6 contrasts
    NotYetAvailable, // 7 regression
};

// One option of a main-effect line: the level-means pass, then the
// procedure of its code.
void RunMainEffectOption(int line, int option, const LineOption& opt, const LineTerm& term,
                         ModelData& data, CellSums& sums, CriticalValues& critical,
                         AnalysisResult& analysis, Prompter& prompter) {
    const int proc = opt.procedure;
    if (proc < 0 || proc >= kProcedureCount || !kMainEffectProcedures[proc]) return;
    const AnovaTable& t = analysis.table;
    try {
        MeansTest test;
        test.procedure = proc;
        test.variable = data.Variable(term.variables[0]).name;
        test.means = LevelMeans(data, sums, term.variables[0], t.med);
        test.rh = HarmonicMeanCount(test.means);
        const Var_Q_Anava& e = t.rows[static_cast<size_t>(t.ErrorRowOf(line))];
        test.error = {e.gl, e.sq, e.qm};
        if (kMainEffectProcedures[proc](test, opt.alpha, critical))
            analysis.procedures.push_back({line, option, std::move(test)});
    } catch (const ProcedureError&) {
        prompter.Message(kProcedureFailed);
    }
}

// One option of an interaction or nested line: the analysis of the split
// variable within each combination of the line's other variables, with the
// option's error row (the first error row below the line, or a complex
// variance). Not built yet: it prints nothing.
void RunSplitOption(int, int, const LineOption&, const LineTerm&, ModelData&, CellSums&,
                    CriticalValues&, AnalysisResult&, Prompter&) {}

// Line by line, option by option, in the order of the model.
void RunOptions(const AnovaOptions& options, const PreparedModel& model, ModelData& data,
                CellSums& sums, CriticalValues& critical, AnalysisResult& analysis,
                Prompter& prompter) {
    for (size_t j = 0; j < options.lines.size(); ++j) {
        const LineTerm& term = model.terms[j];
        const auto& opts = options.lines[j].options;
        for (size_t k = 0; k < opts.size(); ++k) {
            const int line = static_cast<int>(j), option = static_cast<int>(k);
            switch (term.kind) {
            case LineKind::MainEffect:
                RunMainEffectOption(line, option, opts[k], term, data, sums, critical, analysis,
                                    prompter);
                break;
            case LineKind::Interaction:
            case LineKind::Nested:
                RunSplitOption(line, option, opts[k], term, data, sums, critical, analysis,
                               prompter);
                break;
            case LineKind::Error: // error lines have no options
                break;
            }
        }
    }
}

} // namespace

bool CheckRunInput(const DataTable& table, const AnovaOptions& options, Prompter& prompter) {
    if (table.FieldCount() > kMaxFields) {
        prompter.Message(kTooManyFields);
        return false;
    }
    const auto fields = FieldNames(table);
    for (const auto& line : options.lines) {
        if (!VariablesOfLine(line.text, fields).valid) {
            prompter.Message(kWrongTerms);
            return false;
        }
    }
    return true;
}

AnovaResult RunAnova(const DataTable& table, const AnovaOptions& options, Prompter& prompter) {
    AnovaResult result;
    for (const auto& l : options.lines)
        result.lines.push_back(l.text);
    result.lines.push_back(kFimLine);
    if (!CheckRunInput(table, options, prompter)) {
        result.abandoned = true;
        return result;
    }
    const PreparedModel model = PrepareModel(options, FieldNames(table));
    ModelData data(table, model.variableNames);
    const auto classifications = Classifications(model.terms, data.VariableCount());
    std::vector<int> allVariables(static_cast<size_t>(data.VariableCount()));
    std::iota(allVariables.begin(), allVariables.end(), 0);
    const Partition& full = data.PartitionOf(allVariables);
    CriticalValues critical;
    const int n = table.RecordCount();

    for (const auto& response : options.responses) {
        const int field = table.FieldIndex(response.name);
        if (field < 0 || table.Field(field).IsText()) {
            prompter.Message(kNotNumeric);
            continue;
        }
        // The records of this response: a value in the response and in every
        // model variable. They are walked in the order of their cells and,
        // within a cell, of their values, so that no sum depends on the order
        // of the records in the file.
        std::vector<int> order;
        std::vector<double> raw(static_cast<size_t>(n), 0.0);
        for (int r = 0; r < n; ++r) {
            if (!data.Complete(r) || table.IsNull(r, field)) continue;
            const double y = table.Number(r, field);
            if (!std::isfinite(y)) continue;
            raw[static_cast<size_t>(r)] = y;
            order.push_back(r);
        }
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const auto ca = full.cell[static_cast<size_t>(a)],
                       cb = full.cell[static_cast<size_t>(b)];
            if (ca != cb) return ca < cb;
            return raw[static_cast<size_t>(a)] < raw[static_cast<size_t>(b)];
        });
        const int excluded = n - static_cast<int>(order.size());
        const bool unbalanced = !ProportionalFrequencies(data, classifications, order);

        std::vector<int> codes{0};
        codes.insert(codes.end(), response.transformations.begin(), response.transformations.end());
        std::vector<long double> centred(static_cast<size_t>(n), 0.0L);
        for (int code : codes) {
            bool illegal = false;
            long double sum = 0;
            for (int r : order) {
                const auto y = Transforma(code, raw[static_cast<size_t>(r)]);
                if (!y) {
                    illegal = true;
                    break;
                }
                centred[static_cast<size_t>(r)] = *y;
                sum += *y;
            }
            if (illegal) {
                prompter.Message(kIllegalTransformation);
                continue;
            }
            if (order.empty()) {
                prompter.Message(kNoData, MessageKind::Warning);
                continue;
            }
            const long double c = static_cast<long double>(order.size());
            // The mean in two passes, then the values centred at it.
            const long double m0 = sum / c;
            long double correction = 0;
            for (int r : order)
                correction += centred[static_cast<size_t>(r)] - m0;
            const long double med = m0 + correction / c;
            long double ss = 0;
            for (int r : order) {
                long double& d = centred[static_cast<size_t>(r)];
                d -= med;
                ss += d * d;
            }

            AnalysisResult analysis;
            analysis.response = response.name;
            analysis.transformation = code;
            AnovaTable& t = analysis.table;
            t.med = med;
            t.n_obsg = c;
            t.total.sq = ss;
            t.total.gl = static_cast<int>(order.size()) - 1;
            t.total.qm = order.size() > 1 ? ss / (c - 1) : 0;
            t.excluded = excluded;
            t.unbalanced = unbalanced;
            CellSums sums(data, centred, order);
            CompleteTable(t, model.terms, sums);

            RunOptions(options, model, data, sums, critical, analysis, prompter);
            result.analyses.push_back(std::move(analysis));
        }
    }
    result.quantileEvaluations = critical.Evaluations();
    return result;
}

std::string RenderAnova(const AnovaResult& result, char decimalSeparator) {
    std::string s;
    if (result.abandoned) return s;
    for (const auto& a : result.analyses) {
        s += RenderAnovaTable(a.table, result.lines, a.response, a.transformation);
        for (const auto& block : a.procedures)
            std::visit(
                [&](const auto& content) { s += RenderMeansTest(content, decimalSeparator); },
                block.content);
    }
    return s;
}

} // namespace quenda

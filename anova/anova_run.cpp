// SPDX-License-Identifier: GPL-3.0-or-later
#include "anova/anova_run.h"

#include "anova/least_squares.h"
#include "anova/option_registry.h"
#include "core/report_format.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <type_traits>

namespace quenda {

namespace {

// These messages go to the prompter, where "\r" starts a new line.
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
const char* const kTooLargeForLeastSquares =
    "O modelo é grande demais para o ajuste por mínimos quadrados dos dados "
    "desbalanceados!\rO quadro usa as fórmulas para dados balanceados.";
const char* const kNotNumeric = "Esta variável não é numérica, e \rnão pode ser analisada!";

std::vector<std::string> FieldNames(const DataTable& table) {
    std::vector<std::string> names;
    for (int c = 0; c < table.FieldCount(); ++c)
        names.push_back(table.Field(c).name);
    return names;
}

std::vector<std::string> LineTexts(const AnovaOptions& options) {
    std::vector<std::string> texts;
    for (const auto& l : options.lines)
        texts.push_back(l.text);
    return texts;
}

// The model prepared for computation: its coded variables and each line's term.
struct PreparedModel {
    std::vector<std::string> variableNames;
    std::vector<LineTerm> terms;
};

// Each distinct variable gets an index in order of first appearance over the lines, and the terms
// refer to these indices. For example, the lines "A", "B", "A*B" give A=0 and B=1, and the third
// term gets {0, 1}. The list is also the order in which ModelData codes the variables.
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
    // The one-variable partition is cached in data, and a level with no record of this response
    // (count 0) is dropped. The position counts only the levels that are kept, starting at 1.
    const Partition& p = data.PartitionOf({variable});
    std::vector<long double> totals, counts;
    sums.CellTotals(p, totals, counts);
    std::vector<LevelMean> levels;
    for (int c = 0; c < p.cellCount; ++c) {
        if (counts[static_cast<size_t>(c)] == 0) continue;
        LevelMean l;
        l.value = data.CellValues(p, c)[0];
        l.count = counts[static_cast<size_t>(c)];
        // The totals are sums of centred values, so adding med gives the mean on the scale of the
        // analysed response. For example, med 10 with a total of 6 over 3 records gives 12.
        l.mean = med + totals[static_cast<size_t>(c)] / l.count;
        l.position = static_cast<int>(levels.size()) + 1;
        levels.push_back(std::move(l));
    }
    return levels;
}

const char* const kSplitFailed = "Arquivo com prováveis campos em branco!";

// What a run needs besides the data of the analysis.
struct RunState {
    const AnovaOptions& options;
    const PreparedModel& model;
    ModelData& data;
    CellSums& sums;
    ProcedureTools& tools;
    // Unbalanced designs fitted by least squares: the model of the adjusted
    // means (nullptr otherwise, or when it is too large to fit).
    const AdjustedMeansModel* adjusted = nullptr;
};

// Which error the comparisons of an option use, when it is not the
// residual (an "Obs.:" line of tests on adjusted means).
std::string ErrorNote(const AnovaTable& t, int line, const ComplexVariance& complex,
                      const ErrorRow& e) {
    // A complex variance takes precedence. Otherwise the note is empty when the line's error is
    // the table's last row.
    const std::string values = " (" + std::to_string(e.gl) + " GL, QM " + FormatF(e.qm, 0, 6) + ")";
    if (complex.used)
        return "Obs.: comparações com a variância complexa" + values +
               " e as repetições de cada média pelo modelo.";
    const int row = t.ErrorRowOf(line);
    if (row == static_cast<int>(t.rows.size()) - 1) return {};
    // The number is the ordinal of the error row among the error-kind rows up to it. For example,
    // with the kinds Main, Main, Error, Main, Error and row 2, the note names error 1.
    int number = 0;
    for (int k = 0; k <= row; ++k)
        if (t.kinds[static_cast<size_t>(k)] == LineKind::Error) ++number;
    return "Obs.: comparações com o erro " + std::to_string(number) + values +
           " e as repetições de cada média pelo modelo.";
}

// One option of a main-effect line: the level-means pass, then the
// procedure of its code on the levels in level order.
void RunMainEffectOption(int line, int option, const LineOption& opt, RunState& run,
                         AnalysisResult& analysis) {
    const LineTerm& term = run.model.terms[static_cast<size_t>(line)];
    const AnovaTable& t = analysis.table;
    try {
        LevelsInput in;
        const CodedVariable& v = run.data.Variable(term.variables[0]);
        in.variable = v.name;
        in.textVariable = v.text;
        in.means = LevelMeans(run.data, run.sums, term.variables[0], t.med);
        in.rh = HarmonicMeanCount(in.means);
        // The comparisons use the error row the table assigns to this line, with its degrees of
        // freedom, sum of squares and mean square.
        const Var_Q_Anava& e = t.rows[static_cast<size_t>(t.ErrorRowOf(line))];
        in.error = {e.gl, e.sq, e.qm};
        // Under least squares, the plain level means are replaced by adjusted ones, which are
        // centred and so get med added back. The records are those of the level partition in cell
        // order, without the -1 entries. An empty ComplexVariance makes the note name the error
        // row.
        if (run.adjusted) {
            const Partition& p = run.data.PartitionOf({term.variables[0]});
            std::vector<int> records;
            for (int r : run.sums.CellRecords(p))
                if (r >= 0) records.push_back(r);
            const AdjustedMeans a = run.adjusted->Means(run.data, {term.variables[0]}, records);
            std::vector<long double> mean;
            for (long double m : a.mean)
                mean.push_back(t.med + m);
            UseAdjustedMeans(in, opt.procedure, a.estimable, mean, a.covariance,
                             ErrorNote(t, line, {}, in.error));
        }
        in.line = run.options.lines[static_cast<size_t>(line)].text;
        in.response = analysis.response;
        ProcedureContent content = RunLevelProcedure(opt, std::move(in), run.tools);
        // A procedure that yields std::monostate produced nothing to report, so no block is added
        // for it.
        std::visit(
            [&](auto&& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (!std::is_same_v<T, std::monostate>)
                    analysis.procedures.push_back({line, option, std::move(c)});
            },
            content);
    } catch (const ProcedureError&) {
        // A ProcedureError drops only this option after the message. The other options and lines
        // still run.
        run.tools.prompter.Message(kProcedureFailed);
    }
}

// One option of an interaction or nested line: the analysis of the split
// variable within each combination of the line's other variables, with the
// option's error row (the first error row below the line, or a complex
// variance). False when it could not be completed.
bool RunSplitOption(int line, int option, const LineOption& opt, RunState& run,
                    AnalysisResult& analysis) {
    const LineTerm& term = run.model.terms[static_cast<size_t>(line)];
    // A slot whose dialog was closed without "Ok" has no variable to split.
    if (opt.split < 1 || opt.split > static_cast<int>(term.variables.size())) return true;
    SplitAnalysis split;
    try {
        const ErrorRow error = OptionErrorRow(analysis.table, line, opt.complex);
        split = RunSplitAnalysis(run.data, run.sums, analysis.table.med, term,
                                 run.options.lines[static_cast<size_t>(line)].text, opt, error,
                                 analysis.response, run.tools, run.adjusted,
                                 ErrorNote(analysis.table, line, opt.complex, error));
    } catch (const ProcedureError& e) {
        // A failed split still records its line, split variable, other variables and failure text,
        // so the block can be rendered with the reason.
        split.line = run.options.lines[static_cast<size_t>(line)].text;
        split.split = run.data.Variable(term.variables[static_cast<size_t>(opt.split - 1)]).name;
        for (int v : term.variables)
            if (v != term.variables[static_cast<size_t>(opt.split - 1)])
                split.others.push_back(run.data.Variable(v).name);
        split.failure = e.what();
    }
    const bool completed = split.failure.empty();
    // The block is appended whether or not the split completed. The message is shown only on
    // failure.
    if (!completed) run.tools.prompter.Message(kSplitFailed);
    analysis.procedures.push_back({line, option, std::move(split)});
    return completed;
}

// Line by line, option by option, in the order of the model. A split
// analysis that fails skips the remaining options of its line.
void RunOptions(RunState& run, AnalysisResult& analysis) {
    for (size_t j = 0; j < run.options.lines.size(); ++j) {
        const LineTerm& term = run.model.terms[j];
        const auto& opts = run.options.lines[j].options;
        for (size_t k = 0; k < opts.size(); ++k) {
            const int line = static_cast<int>(j), option = static_cast<int>(k);
            if (term.kind == LineKind::MainEffect) {
                RunMainEffectOption(line, option, opts[k], run, analysis);
            } else if (term.kind == LineKind::Interaction || term.kind == LineKind::Nested) {
                // A failed split breaks out of this line's remaining options only. The outer loop
                // moves on to the next line.
                if (!RunSplitOption(line, option, opts[k], run, analysis)) break;
            } // error lines have no options
        }
    }
}

} // namespace

// The field count is checked first, then each line's terms. The first problem shows its message
// and returns false.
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

AnovaResult RunAnova(const DataTable& table, const AnovaOptions& options, Prompter& prompter,
                     ContrastSource* contrasts) {
    AnovaResult result;
    for (const auto& l : options.lines)
        result.lines.push_back(l.text);
    // The closing line is added after the typed lines, so result.lines has one entry more than
    // options.lines. This holds even when the run is abandoned.
    result.lines.push_back(kFimLine);
    if (!CheckRunInput(table, options, prompter)) {
        result.abandoned = true;
        return result;
    }
    // The variables are coded once and their partitions cached for every response and
    // transformation.
    const PreparedModel model = PrepareModel(options, FieldNames(table));
    ModelData data(table, model.variableNames);
    std::vector<int> allVariables(static_cast<size_t>(data.VariableCount()));
    std::iota(allVariables.begin(), allVariables.end(), 0);
    // In the partition by all model variables, each distinct combination of levels is one cell. It
    // is used only to order each response's records.
    const Partition& full = data.PartitionOf(allVariables);
    CriticalValues critical;
    ProcedureTools tools{critical, prompter, contrasts};
    const int n = table.RecordCount();

    for (const auto& response : options.responses) {
        const int field = table.FieldIndex(response.name);
        // A missing or text response is reported and skipped, and the next response is still
        // analysed.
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
            // A record enters only with complete model variables and a finite response value. raw
            // keeps 0 for the others, which are never read.
            if (!data.Complete(r) || table.IsNull(r, field)) continue;
            const double y = table.Number(r, field);
            if (!std::isfinite(y)) continue;
            raw[static_cast<size_t>(r)] = y;
            order.push_back(r);
        }
        // Records are ordered by cell, then by value. Records that tie have equal cell and equal
        // value, so the order of the sums does not depend on the file.
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const auto ca = full.cell[static_cast<size_t>(a)],
                       cb = full.cell[static_cast<size_t>(b)];
            if (ca != cb) return ca < cb;
            return raw[static_cast<size_t>(a)] < raw[static_cast<size_t>(b)];
        });
        // excluded counts every record of the table left out for this response, whether for a
        // model variable or for the response itself.
        const int excluded = n - static_cast<int>(order.size());
        // Balance is judged once per response from its records, so every transformation of the
        // response shares it.
        const bool unbalanced = !ProportionalFrequencies(data, model.terms, order);

        // The untransformed analysis always comes first, followed by the requested transformations
        // in their given order.
        std::vector<Transformation> codes{Transformation::None};
        codes.insert(codes.end(), response.transformations.begin(), response.transformations.end());
        std::vector<long double> centred(static_cast<size_t>(n), 0.0L);
        for (Transformation code : codes) {
            bool illegal = false;
            long double sum = 0;
            for (int r : order) {
                // An empty result from Transforma abandons only this transformation. Any values it
                // already wrote are overwritten by the next code, which writes every record of
                // order before reading them.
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
            // With no records the loop above does nothing, so illegal stays false and this warning
            // repeats for each transformation code.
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
                // The values are centred in place, and ss accumulates the total sum of squares
                // about the mean.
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
            // A single record has no degrees of freedom, so the mean square is set to 0 instead of
            // dividing by zero.
            t.total.qm = order.size() > 1 ? ss / (c - 1) : 0;
            t.excluded = excluded;
            t.unbalanced = unbalanced;
            CellSums sums(data, centred, order);
            // Least squares is used for unbalanced data or when the option always asks for it.
            // Otherwise the empty rows select the balanced formulas.
            const LeastSquaresRows fitted =
                unbalanced || options.alwaysLeastSquares
                    ? FitLeastSquares(data, model.terms, LineTexts(options), centred, order,
                                      options.sumsOfSquares)
                    : LeastSquaresRows{};
            if (fitted.tooLarge) prompter.Message(kTooLargeForLeastSquares, MessageKind::Warning);
            // When no fitted rows come back, the table is completed from the cell sums alone.
            if (!fitted.rows.empty()) {
                t.leastSquares = true;
                t.partial = options.sumsOfSquares == SumsOfSquares::TypeIII;
                t.noTest.assign(fitted.aliased.begin(), fitted.aliased.end());
                // The aliased flags run by model line, and the text of each flagged line is kept
                // for the report.
                for (size_t i = 0; i < fitted.aliased.size(); ++i)
                    if (fitted.aliased[i]) t.aliasedLines.push_back(options.lines[i].text);
                t.otherStrata = fitted.otherStrata;
                CompleteTable(t, model.terms, sums, &fitted.rows);
            } else {
                CompleteTable(t, model.terms, sums);
            }

            if (options.chartData)
                analysis.chartData = ComputeAnovaChartData(data, model.terms, centred, order, med);
            // The adjusted-means model exists only for a least-squares table. The shared_ptr keeps
            // it alive while RunOptions uses the raw pointer held in run.
            std::shared_ptr<const AdjustedMeansModel> adjusted;
            if (t.leastSquares)
                adjusted = AdjustedMeansModel::Fit(data, model.terms, centred, order);
            RunState run{options, model, data, sums, tools, adjusted.get()};
            RunOptions(run, analysis);
            result.analyses.push_back(std::move(analysis));
        }
    }
    // Quantile evaluations are counted over the whole run, across all responses and
    // transformations.
    result.quantileEvaluations = critical.Evaluations();
    return result;
}

std::string RenderAnova(const AnovaResult& result, char decimalSeparator) {
    std::string s;
    // An abandoned run renders as an empty string.
    if (result.abandoned) return s;
    for (const auto& a : result.analyses) {
        s += RenderAnovaTable(a.table, result.lines, a.response, a.transformation);
        // Blocks are rendered in the order RunOptions added them, after their analysis's table.
        // Split analyses have their own renderer, and every other content goes to RenderProcedure.
        for (const auto& block : a.procedures)
            std::visit(
                [&](const auto& content) {
                    using T = std::decay_t<decltype(content)>;
                    if constexpr (std::is_same_v<T, SplitAnalysis>)
                        s += RenderSplitAnalysis(content, decimalSeparator);
                    else
                        s += RenderProcedure(content, decimalSeparator);
                },
                block.content);
    }
    return s;
}

} // namespace quenda

#include "anova/option_registry.h"

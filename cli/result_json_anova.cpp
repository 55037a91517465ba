// SPDX-License-Identifier: GPL-3.0-or-later
//
// The analysis of variance as JSON: per response and transformation its
// table and, line by line and option by option, what each procedure printed.
#include "anova/anova_run.h"
#include "anova/option_registry.h"
#include "cli/result_json.h"

#include <cmath>

namespace quenda::cli {

namespace {

// Turns an AnovaResult into JSON. AnovaResultJson walks each analysis (one per response and
// transformation) and passes its table to TableJson. It passes each procedure block to SplitJson
// or to ProcedureContentJson, which dispatches to MeansTestJson, ContrastSetJson or
// LevelRegressionJson by the type the variant holds. Every real goes through PutReal or PutNull,
// so a missing F or p becomes null with its reason in the enclosing object's "undefined" member.
// kNoTest is the reason shared by every F and p that turns out not finite.
const char* const kNoTest = "no F test: the line has no degrees of freedom, or its error has "
                            "no degrees of freedom or a mean square <= 0";

// A level given as text in the input is written as a JSON string and any other level as its
// number.
Json Level(const LevelValue& v) {
    return v.text ? Json(v.str) : Json(v.number);
}

// df is always written as is; ss and ms pass through PutReal, so a non-finite mean square becomes
// null with the reason "no degrees of freedom".
Json ErrorRowJson(const ErrorRow& e) {
    Json j;
    j["df"] = e.gl;
    PutReal(j, "ss", e.sq, "undefined sum of squares");
    PutReal(j, "ms", e.qm, "no degrees of freedom");
    return j;
}

// The empty-string fallback is only reached for a value outside the four enumerators handled by
// the switch.
const char* KindName(LineKind kind) {
    switch (kind) {
    case LineKind::MainEffect:
        return "main_effect";
    case LineKind::Interaction:
        return "interaction";
    case LineKind::Nested:
        return "nested";
    case LineKind::Error:
        return "error";
    }
    return "";
}

// Rows keep the order of t.rows, and row k's name comes from lines[k]. The index is the row
// position, not a count of non-error rows, so lines must have an entry at every non-error
// position.
Json TableJson(const AnovaTable& t, const std::vector<std::string>& lines) {
    Json table;
    Json rows = Json::array();
    // Error rows are named "erro" when the table has fewer than two errors, and "erro 1", "erro
    // 2", ... in the order they are met when it has two or more; errorNumber counts them as the
    // loop passes them.
    const int numErros = t.NumErros();
    int errorNumber = 0;
    for (size_t k = 0; k < t.rows.size(); ++k) {
        const Var_Q_Anava& r = t.rows[k];
        const bool isError = t.kinds[k] == LineKind::Error;
        Json row;
        if (isError) {
            ++errorNumber;
            row["source"] = numErros >= 2 ? "erro " + std::to_string(errorNumber) : "erro";
        } else {
            row["source"] = lines[k];
        }
        row["kind"] = KindName(t.kinds[k]);
        row["df"] = r.gl;
        PutReal(row, "ss", r.sq, "undefined sum of squares");
        PutReal(row, "ms", r.qm, "no degrees of freedom");
        if (isError) {
            PutNull(row, "f", "error row");
            PutNull(row, "p", "error row");
        } else if (k < t.noTest.size() && t.noTest[k]) {
            PutNull(row, "f", "line aliased with the lines before it");
            PutNull(row, "p", "line aliased with the lines before it");
        } else {
            PutReal(row, "f", r.f, kNoTest);
            PutReal(row, "p", r.prf, kNoTest);
        }
        rows.push_back(std::move(row));
    }
    table["rows"] = std::move(rows);
    Json total;
    total["df"] = t.total.gl;
    PutReal(total, "ss", t.total.sq, "undefined sum of squares");
    table["total"] = std::move(total);
    // Each element of t.cv becomes one list entry; any non-finite element is null, and the list
    // carries the reason once.
    PutRealList(table, "cv", t.cv, "the general mean is 0");
    PutReal(table, "mean", t.med, "no observations");
    // n_obsg is held as a real and rounded to the nearest integer so that n is written as an
    // integer, e.g. 23.9999999 becomes 24.
    table["n"] = static_cast<long long>(std::llround(t.n_obsg));
    table["left_out"] = t.excluded;
    table["unbalanced"] = t.unbalanced;
    // Without least squares the sums are "classical". With least squares, the partial flag selects
    // "type3" and its absence "sequential".
    table["sums_of_squares"] = !t.leastSquares ? "classical" : (t.partial ? "type3" : "sequential");
    table["aliased_lines"] = t.aliasedLines;
    table["other_strata"] = t.otherStrata;
    return table;
}

// sqrt(QM / r_h), null where the error mean square is negative.
void PutStandardError(Json& j, const ErrorRow& e, long double rh) {
    // v >= 0 is false for a negative mean square and also for a NaN quotient; both give the
    // negative-mean-square reason. For example, QM = 2 and r_h = 8 give v = 0.25 and a standard
    // error of 0.5. A zero r_h with a positive QM gives an infinite v, which PutReal writes as
    // null with "undefined".
    const long double v = e.qm / rh;
    if (v >= 0)
        PutReal(j, "standard_error", std::sqrt(v), "undefined");
    else
        PutNull(j, "standard_error", "negative error mean square");
}

Json MeansTestJson(const MeansTest& t) {
    Json j;
    j["type"] = "means_test";
    // A procedure that FindProcedure does not know is written with an empty name.
    j["procedure"] = FindProcedure(t.procedure) ? FindProcedure(t.procedure)->cliName : "";
    j["variable"] = t.variable;
    PutReal(j, "alpha", t.alpha, "undefined");
    j["error"] = ErrorRowJson(t.error);
    PutReal(j, "harmonic_mean_replicates", t.rh, "undefined");
    // Per-pair results replace the single DMS only when adjusted means actually have pairs;
    // adjusted means without pairs fall through to the procedure-based choice below.
    const bool pairwise = t.adjusted.used && !t.pairs.empty();
    if (t.adjusted.used)
        PutNull(j, "standard_error", "adjusted means: each mean has its own (see means)");
    else
        PutStandardError(j, t.error, t.rh);
    // Tukey, Bonferroni and LSD write one DMS for all pairs and SNK points to snk_dms. Any other
    // procedure gets the Scott-Knott reason.
    const bool singleDms = t.procedure == Procedure::Tukey ||
                           t.procedure == Procedure::Bonferroni || t.procedure == Procedure::Lsd;
    if (pairwise)
        PutNull(j, "dms", "adjusted means: each pair has its own (see pairs)");
    else if (singleDms)
        PutReal(j, "dms", t.dms, "undefined");
    else
        PutNull(j, "dms",
                t.procedure == Procedure::Snk ? "one DMS per range of means: see snk_dms"
                                              : "Scott-Knott has no least significant difference");
    // Each entry pairs the number of means in a range with its DMS; the key is written as an empty
    // array when t.snk is empty.
    Json snk = Json::array();
    for (const auto& [p, dms] : t.snk) {
        Json s;
        s["means_in_range"] = p;
        PutReal(s, "dms", dms, "undefined");
        snk.push_back(std::move(s));
    }
    j["snk_dms"] = std::move(snk);
    Json groups = Json::array();
    // Groups are labelled a1, a2, ... in the order of t.tracos. Their first and last are compared
    // with the 1-based mean positions below.
    for (size_t g = 0; g < t.tracos.size(); ++g) {
        Json group;
        group["label"] = "a" + std::to_string(g + 1);
        group["first"] = t.tracos[g].first;
        group["last"] = t.tracos[g].second;
        groups.push_back(std::move(group));
    }
    Json means = Json::array();
    // i starts at 1 to match the 1-based group bounds, and a mean gets every label whose [first,
    // last] contains i. For example, groups (1,2) and (2,4) give the second mean the labels a1 and
    // a2.
    for (int i = 1; i <= static_cast<int>(t.means.size()); ++i) {
        const LevelMean& l = t.means[static_cast<size_t>(i - 1)];
        Json m;
        m["level"] = Level(l.value);
        m["level_position"] = l.position;
        PutReal(m, "count", l.count, "undefined");
        PutReal(m, "mean", l.mean, "undefined");
        Json labels = Json::array();
        for (size_t g = 0; g < t.tracos.size(); ++g)
            if (t.tracos[g].first <= i && i <= t.tracos[g].second)
                labels.push_back("a" + std::to_string(g + 1));
        m["groups"] = std::move(labels);
        // Only adjusted means get a per-mean standard error; otherwise the single standard_error
        // written above applies to all.
        if (t.adjusted.used) PutReal(m, "standard_error", l.standardError, "not estimable");
        means.push_back(std::move(m));
    }
    j["means"] = std::move(means);
    // ordered_json keeps insertion order, so "groups" follows "means" in the output although it
    // was built first.
    j["groups"] = std::move(groups);
    // Unbalanced designs: least-squares means, each pair with its own
    // standard error, least significant difference and probability.
    j["adjusted"] = t.adjusted.used;
    Json pairs = Json::array();
    for (const PairComparison& pc : t.pairs) {
        Json pj;
        pj["first"] = pc.first;
        pj["second"] = pc.second;
        PutReal(pj, "difference", pc.difference, "undefined");
        PutReal(pj, "standard_error", pc.standardError, "undefined");
        PutReal(pj, "dms", pc.dms, "undefined");
        PutReal(pj, "p", pc.probability, "undefined");
        pairs.push_back(std::move(pj));
    }
    j["pairs"] = std::move(pairs);
    return j;
}

// Each contrast writes its coefficients (over the levels in c.labels), both its t and F tests, its
// sum of squares and the Scheffé DMS and probability, all with the generic reason.
Json ContrastSetJson(const ContrastSet& c) {
    Json j;
    j["type"] = "contrasts";
    j["variable"] = c.variable;
    PutReal(j, "alpha", c.alpha, "undefined");
    j["error"] = ErrorRowJson(c.error);
    PutReal(j, "harmonic_mean_replicates", c.rh, "undefined");
    j["levels"] = c.labels;
    Json list = Json::array();
    for (const ContrastResult& r : c.contrasts) {
        Json x;
        x["number"] = r.number;
        PutRealList(x, "coefficients", r.coefficients, "undefined");
        PutReal(x, "estimate", r.estimate, "undefined");
        PutReal(x, "variance", r.variance, "undefined");
        PutReal(x, "standard_error", r.standardError, "undefined");
        PutReal(x, "t", r.t, "undefined");
        PutReal(x, "p_t", r.probT, "undefined");
        PutReal(x, "f", r.f, "undefined");
        PutReal(x, "p_f", r.probF, "undefined");
        PutReal(x, "ss", r.sumOfSquares, "undefined");
        PutReal(x, "dms_scheffe", r.dms, "undefined");
        PutReal(x, "p_scheffe", r.probScheffe, "undefined");
        list.push_back(std::move(x));
    }
    j["contrasts"] = std::move(list);
    return j;
}

// A term code outside 1..kRegressionTermCount is written as an empty string rather than used as an
// index into RegressionTerms().
Json LevelRegressionJson(const LevelRegression& r) {
    Json j;
    j["type"] = "regression_on_levels";
    j["variable"] = r.variable;
    Json terms = Json::array();
    for (int code : r.terms)
        terms.push_back(code >= 1 && code <= kRegressionTermCount
                            ? RegressionTerms()[static_cast<size_t>(code - 1)].printed
                            : "");
    j["terms"] = terms;
    PutRealList(j, "x", r.x, "undefined");
    PutRealList(j, "means", r.means, "undefined");
    PutReal(j, "harmonic_mean_replicates", r.rh, "undefined");
    j["error"] = ErrorRowJson(r.error);
    PutReal(j, "ss_levels", r.sst, "undefined");
    Json models = Json::array();
    // Model i lists the first i + 1 terms, clamped to the number of terms. With three terms, model
    // 0 lists one term and model 2 all three, and a fourth model would still list three.
    for (size_t i = 0; i < r.models.size(); ++i) {
        const RegressionModel& m = r.models[i];
        Json mj;
        mj["terms"] = Json(std::vector<Json>(
            terms.begin(), terms.begin() + static_cast<long>(std::min(i + 1, terms.size()))));
        mj["collinear_parameters"] = m.collinear;
        PutRealList(mj, "estimates", m.estimate, "undefined");
        PutRealList(mj, "standard_errors", m.standardError, "undefined");
        PutRealList(mj, "t", m.t, "undefined");
        PutRealList(mj, "p", m.probT, "undefined");
        PutReal(mj, "r2_percent", m.r2, "undefined");
        PutRealList(mj, "fitted_means", m.fitted, "undefined");
        models.push_back(std::move(mj));
    }
    j["models"] = std::move(models);
    Json seq = Json::array();
    // There is one entry per sequential sum of squares. A missing term name becomes "" and a
    // missing collinear flag false. A missing F or p becomes NaN, so PutReal writes null with
    // kNoTest.
    for (size_t i = 0; i < r.seqSS.size(); ++i) {
        Json s;
        s["term"] = i < terms.size() ? terms[i] : Json("");
        s["collinear"] = i < r.collinear.size() && r.collinear[i];
        PutReal(s, "ss", r.seqSS[i], "undefined");
        PutReal(s, "f", i < r.seqF.size() ? r.seqF[i] : NAN, kNoTest);
        PutReal(s, "p", i < r.seqP.size() ? r.seqP[i] : NAN, kNoTest);
        seq.push_back(std::move(s));
    }
    j["sequential"] = std::move(seq);
    Json lack;
    // The lack-of-fit line follows the same null rules as a table row: ms with the
    // degrees-of-freedom reason, F and p with kNoTest.
    lack["df"] = r.lackDf;
    PutReal(lack, "ss", r.lackSS, "undefined");
    PutReal(lack, "ms", r.lackMS, "no degrees of freedom");
    PutReal(lack, "f", r.lackF, kNoTest);
    PutReal(lack, "p", r.lackP, kNoTest);
    j["lack_of_fit"] = std::move(lack);
    return j;
}

// Returns JSON null when the variant holds none of the three handled types.
Json ProcedureContentJson(const ProcedureContent& content) {
    if (const auto* t = std::get_if<MeansTest>(&content)) return MeansTestJson(*t);
    if (const auto* c = std::get_if<ContrastSet>(&content)) return ContrastSetJson(*c);
    if (const auto* r = std::get_if<LevelRegression>(&content)) return LevelRegressionJson(*r);
    return nullptr;
}

// An empty failure string is written as null rather than "". Each group's own result goes through
// ProcedureContentJson like an ordinary block.
Json SplitJson(const SplitAnalysis& s) {
    Json j;
    j["type"] = "split";
    j["line"] = s.line;
    j["split"] = s.split;
    j["others"] = s.others;
    j["procedure"] = FindProcedure(s.procedure) ? FindProcedure(s.procedure)->cliName : "";
    j["error"] = ErrorRowJson(s.error);
    if (s.failure.empty())
        j["failure"] = nullptr;
    else
        j["failure"] = s.failure;
    Json groups = Json::array();
    for (const SplitGroup& g : s.groups) {
        Json gj;
        gj["number"] = g.number;
        Json others = Json::array();
        for (const LevelValue& v : g.others)
            others.push_back(Level(v));
        gj["others"] = std::move(others);
        gj["df"] = g.gl;
        PutReal(gj, "ss", g.sq, "undefined sum of squares");
        PutReal(gj, "ms", g.qm, "no degrees of freedom");
        PutReal(gj, "f", g.f, kNoTest);
        PutReal(gj, "p", g.p, kNoTest);
        gj["result"] = ProcedureContentJson(g.procedure);
        groups.push_back(std::move(gj));
    }
    j["groups"] = std::move(groups);
    return j;
}

} // namespace

Json AnovaResultJson(const AnovaResult& result, const AnovaOptions& options) {
    Json j;
    j["data"] = options.fileName;
    std::vector<std::string> model;
    for (const auto& line : options.lines)
        model.push_back(line.text);
    j["model"] = model;
    Json analyses = Json::array();
    for (const AnalysisResult& a : result.analyses) {
        Json aj;
        aj["response"] = a.response;
        const TransformationRow* tr = FindTransformation(a.transformation);
        aj["transformation"] = tr ? tr->cliName : "";
        // The table's rows are named from result.lines, while the block names below come from the
        // option line texts.
        aj["table"] = TableJson(a.table, result.lines);
        Json procedures = Json::array();
        for (const ProcedureBlock& b : a.procedures) {
            // b.line indexes the option line texts, and an index past the end gives null. A
            // negative line converts to a huge size_t and also gives null.
            Json pj;
            pj["line"] = static_cast<size_t>(b.line) < model.size()
                             ? Json(model[static_cast<size_t>(b.line)])
                             : Json(nullptr);
            // Options are written 1-based.
            pj["option"] = b.option + 1;
            // SplitAnalysis has its own builder. Every other alternative is converted into a
            // ProcedureContent and dispatched, so each of those alternatives must be constructible
            // as ProcedureContent.
            pj["result"] = std::visit(
                [](const auto& c) -> Json {
                    using T = std::decay_t<decltype(c)>;
                    if constexpr (std::is_same_v<T, SplitAnalysis>)
                        return SplitJson(c);
                    else
                        return ProcedureContentJson(ProcedureContent(c));
                },
                b.content);
            procedures.push_back(std::move(pj));
        }
        aj["procedures"] = std::move(procedures);
        analyses.push_back(std::move(aj));
    }
    j["analyses"] = std::move(analyses);
    return j;
}

} // namespace quenda::cli

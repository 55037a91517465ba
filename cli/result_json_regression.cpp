// SPDX-License-Identifier: GPL-3.0-or-later
//
// The multiple regression and the model selection as JSON: the statistics of
// each fit as the report derives them (regression/fit_tables.h).
#include "cli/result_json.h"
#include "regression/fit_tables.h"

namespace quenda::cli {

namespace {

// Turns regression fits and model-selection runs into JSON objects. For each response,
// ComputeFitTables is called with a floor constant, and FitJson then lays out the ANOVA rows, the
// summary statistics, the parameter rows and whichever optional tables the RegressionPrint flags
// turn on. Each PutReal and PutRealList call passes a reason text that names why that statistic
// could be missing. Model selection writes one entry per selection event, and each model event
// embeds a full fit with the Type II table turned on.
const char* const kNoErrorDf = "no error degrees of freedom";

Json RowJson(const FitTableRow& r, const char* noTest) {
    Json j;
    j["df"] = r.df;
    PutReal(j, "ss", r.ss, "undefined");
    PutReal(j, "ms", r.ms, "no degrees of freedom");
    PutReal(j, "f", r.f, noTest);
    PutReal(j, "p", r.p, noTest);
    return j;
}

Json TermRows(const std::vector<FitTableRow>& rows, const std::vector<std::string>& terms,
              bool errorAvailable) {
    Json list = Json::array();
    for (size_t i = 0; i < rows.size(); ++i) {
        Json row;
        // A row with no matching term name gets an empty string instead of reading past the end of
        // terms.
        row["term"] = i < terms.size() ? terms[i] : std::string();
        const Json values =
            RowJson(rows[i], errorAvailable ? "the term adds no degree of freedom" : kNoErrorDf);
        // Copies RowJson's keys in after "term", so each row object carries the term name
        // alongside df, ss, ms, f and p.
        for (const auto& [key, value] : values.items())
            row[key] = value;
        list.push_back(std::move(row));
    }
    return list;
}

Json Matrix(const std::vector<std::vector<long double>>& a) {
    Json rows = Json::array();
    for (const auto& r : a) {
        Json row;
        // PutRealList is called on a scratch object under the key "row", and that value is taken
        // back out, so the result is a plain array of row arrays.
        PutRealList(row, "row", r, "undefined");
        rows.push_back(row["row"]);
    }
    return rows;
}

// The tables the report prints (`print`), as JSON.
Json FitJson(const RegressionResponse& r, const FitTables& t, const RegressionPrint& print) {
    const ModelFit& f = r.fit;
    Json j;
    j["response"] = r.response;
    j["terms"] = r.terms;
    j["n"] = f.n;
    j["left_out"] = f.leftOut;

    Json anova;
    // When f.l is 0, the model row's missing F and p get the no-terms reason rather than the
    // missing-error one.
    anova["model"] = RowJson(t.model, f.l == 0 ? "the model has no terms" : kNoErrorDf);
    Json error;
    error["df"] = t.error.df;
    PutReal(error, "ss", t.error.ss, "undefined");
    PutReal(error, "ms", t.error.ms, kNoErrorDf);
    anova["error"] = std::move(error);
    Json total;
    total["df"] = t.totalDf;
    PutReal(total, "ss", t.totalSS, "undefined");
    anova["total"] = std::move(total);
    PutReal(anova, "uncorrected_total_ss", t.uncorrectedTotal, "undefined");
    j["anova"] = std::move(anova);

    PutReal(j, "mean", t.mean, "undefined");
    PutReal(j, "root_mse", t.rootQme, kNoErrorDf);
    PutReal(j, "r2", t.r2, "the response is constant");
    PutReal(j, "adjusted_r2", t.adjustedR2, kNoErrorDf);
    // Once error degrees of freedom exist, a missing coefficient of variation is put down to a
    // zero mean.
    PutReal(j, "cv_percent", t.cv, t.errorAvailable ? "the mean is 0" : kNoErrorDf);

    if (print.type1) j["type1"] = TermRows(t.typeI, r.terms, t.errorAvailable);
    if (print.type2) j["type2"] = TermRows(t.typeII, r.terms, t.errorAvailable);

    Json parameters = Json::array();
    for (size_t i = 0; i < t.parameters.size(); ++i) {
        const FitParameter& p = t.parameters[i];
        Json x;
        // Parameter 0 is the intercept, so parameter i is named by r.terms[i - 1]. This needs
        // parameters to have no more than one entry beyond terms.
        x["term"] = i == 0 ? std::string("intercept") : r.terms[i - 1];
        // An aliased parameter counts 0 degrees of freedom, and its se, t and p carry the aliasing
        // reason instead of the missing-error one.
        x["df"] = p.aliased ? 0 : 1;
        PutReal(x, "estimate", p.estimate, "undefined");
        const char* why = p.aliased ? "aliased with the terms before it" : kNoErrorDf;
        PutReal(x, "se", p.se, why);
        PutReal(x, "t", p.t, why);
        PutReal(x, "p", p.p, why);
        // The intercept has no standardized value, so it is skipped, and standardized is indexed
        // from 0 for the first term.
        if (print.standardized && i >= 1)
            PutReal(x, "standardized", t.standardized[i - 1], "undefined");
        parameters.push_back(std::move(x));
    }
    j["parameters"] = std::move(parameters);

    if (print.partialR2) {
        Json list = Json::array();
        for (size_t i = 0; i < t.partialR2.size(); ++i) {
            const FitPartialR2& p = t.partialR2[i];
            Json x;
            // partialR2 is indexed in step with r.terms, one entry per term and with no intercept
            // entry.
            x["term"] = r.terms[i];
            PutReal(x, "partial_type1", p.partialI, "undefined");
            PutReal(x, "semipartial_type1", p.semipartialI, "undefined");
            PutReal(x, "partial_type2", p.partialII, "undefined");
            PutReal(x, "semipartial_type2", p.semipartialII, "undefined");
            list.push_back(std::move(x));
        }
        j["partial_r2"] = std::move(list);
    }
    if (print.xtx) j["xtx"] = Matrix(f.xtx);
    if (print.xtxInverse) j["xtx_inverse"] = Matrix(f.inverse);
    if (print.predicted) {
        Json list = Json::array();
        for (size_t i = 0; i < r.predictions.size(); ++i) {
            const PredictionRow& p = r.predictions[i];
            // r.predictions and t.predictions are read at the same index, so t.predictions must be
            // at least as long as r.predictions.
            const FitPrediction& q = t.predictions[i];
            Json x;
            x["record"] = p.record;
            PutReal(x, "observed", p.y, "undefined");
            PutReal(x, "predicted", p.yhat, "undefined");
            PutReal(x, "residual", p.residual, "undefined");
            PutReal(x, "leverage", p.h, "undefined");
            PutReal(x, "se_predicted", q.sePredicted, kNoErrorDf);
            PutReal(x, "lower95", q.lower95, kNoErrorDf);
            PutReal(x, "upper95", q.upper95, kNoErrorDf);
            PutReal(x, "se_residual", q.seResidual, kNoErrorDf);
            PutReal(x, "studentized_residual", q.studentized,
                    q.seResidual ? "the residual's standard error is 0" : kNoErrorDf);
            list.push_back(std::move(x));
        }
        j["predictions"] = std::move(list);
    }
    return j;
}

const char* MethodName(SelectionMethod m) {
    switch (m) {
    case SelectionMethod::Backward:
        return "backward";
    case SelectionMethod::Forward:
        return "forward";
    case SelectionMethod::Stepwise:
        return "stepwise";
    }
    // Reached only for a value outside the three enumerators, in which case the method is written
    // as an empty string.
    return "";
}

} // namespace

Json RegressionResultJson(const RegressionResult& result) {
    Json j;
    Json responses = Json::array();
    for (const RegressionResponse& r : result.responses)
        responses.push_back(FitJson(r, ComputeFitTables(r, kRegressionQmeFloor), result.print));
    j["responses"] = std::move(responses);
    return j;
}

Json ModelSelectionResultJson(const ModelSelectionResult& result) {
    Json j;
    j["method"] = MethodName(result.options.method);
    j["alpha_stay"] = result.options.alphaStay;
    j["alpha_enter"] = result.options.alphaEnter;
    Json steps = Json::array();
    for (const SelectionEvent& e : result.events) {
        Json x;
        // Heading events become "start" with no other keys. Leave and enter events carry their
        // step and term, and none_enters carries only its step.
        switch (e.kind) {
        case SelectionEvent::Kind::Heading:
            x["event"] = "start";
            break;
        case SelectionEvent::Kind::Model: {
            // Each step's report shows the partial (Type II) table.
            RegressionPrint print;
            // Only type2 is switched on here, so each step's model omits the other flag-driven
            // tables.
            print.type2 = true;
            x["event"] = "model";
            x["model"] = FitJson(e.model, ComputeFitTables(e.model, kSelectionQmeFloor), print);
            break;
        }
        case SelectionEvent::Kind::Leave:
            x["event"] = "leave";
            x["step"] = e.step;
            x["term"] = e.term;
            break;
        case SelectionEvent::Kind::Enter:
            x["event"] = "enter";
            x["step"] = e.step;
            x["term"] = e.term;
            break;
        case SelectionEvent::Kind::NoneEnters:
            x["event"] = "none_enters";
            x["step"] = e.step;
            break;
        }
        steps.push_back(std::move(x));
    }
    j["events"] = std::move(steps);
    return j;
}

} // namespace quenda::cli

// SPDX-License-Identifier: GPL-3.0-or-later
//
// Confidence intervals and hypothesis tests as JSON.
#include "cli/result_json.h"
#include "inference/inference.h"

namespace quenda::cli {

namespace {

// Writes confidence intervals and hypothesis tests as JSON. EstimationResultJson and
// HypothesisTestResultJson branch on the type held in the result's variant, and
// ColumnEstimationResultJson repeats per column; they share helpers for an interval, the two
// samples and the variance-ratio test. IntervalJson writes an end as null when its unbounded flag
// is set, with the matching infinity reason. An unflagged end that is not finite is also null: the
// lower one with "undefined", the upper one with the plus-infinity reason.
Json IntervalJson(const Interval& i) {
    Json j;
    if (i.lowerUnbounded)
        PutNull(j, "lower", "unbounded (minus infinity)");
    else
        PutReal(j, "lower", i.lower, "undefined");
    if (i.upperUnbounded)
        PutNull(j, "upper", "unbounded (plus infinity)");
    else
        PutReal(j, "upper", i.upper, "unbounded (plus infinity)");
    return j;
}

Json TwoSamplesJson(const TwoSamples& s) {
    Json a, b;
    PutReal(a, "mean", s.mean1, "undefined");
    PutReal(a, "variance", s.variance1, "undefined");
    a["n"] = s.n1;
    PutReal(b, "mean", s.mean2, "undefined");
    PutReal(b, "variance", s.variance2, "undefined");
    b["n"] = s.n2;
    // The samples become a two-element array, first sample then second.
    return Json::array({a, b});
}

Json VarianceRatioJson(const VarianceRatioTest& v) {
    Json j;
    PutReal(j, "f", v.f, "undefined");
    PutReal(j, "p", v.p, "undefined");
    j["df1"] = v.df1;
    j["df2"] = v.df2;
    // equal is whatever the test's own Equal() decides.
    j["equal"] = v.Equal();
    return j;
}

// Used both at the top level of an estimation and nested per column. It holds the pooled interval
// with df and the Welch interval with welch_df.
Json MeanDifferenceJson(const MeanDifferenceIntervals& d) {
    Json j;
    j["samples"] = TwoSamplesJson(d.samples);
    PutReal(j, "alpha", d.alpha, "undefined");
    j["variance_test"] = VarianceRatioJson(d.varianceTest);
    PutReal(j, "difference", d.difference, "undefined");
    PutReal(j, "pooled_variance", d.pooledVariance, "undefined");
    j["df"] = d.df;
    j["pooled"] = IntervalJson(d.pooled);
    PutReal(j, "welch_df", d.welchDf, "undefined");
    j["welch"] = IntervalJson(d.welch);
    return j;
}

const char* ProportionMethodName(ProportionMethod m) {
    switch (m) {
    case ProportionMethod::Exact:
        return "exact";
    case ProportionMethod::Normal:
        return "normal";
    case ProportionMethod::Arcsine:
        return "arcsine";
    case ProportionMethod::Poisson:
        return "poisson";
    case ProportionMethod::Blyth:
        return "blyth";
    case ProportionMethod::Hall:
        return "hall";
    case ProportionMethod::Molenaar:
        return "molenaar";
    case ProportionMethod::Pratt:
        return "pratt";
    }
    return "";
}

Json ColumnEstimatesJson(const ColumnEstimates& e) {
    Json j;
    // Values and intervals pair up by position in these two arrays, so the loop bound of 6 must
    // match both. Each pair's name becomes its key.
    const std::pair<const char*, long double> values[] = {
        {"mean", e.mean}, {"variance", e.variance}, {"sd", e.sd},
        {"cv", e.cv},     {"skewness", e.skewness}, {"kurtosis", e.kurtosis}};
    const Interval* intervals[] = {&e.meanCi, &e.varianceCi, &e.sdCi,
                                   &e.cvCi,   &e.skewnessCi, &e.kurtosisCi};
    for (size_t i = 0; i < 6; ++i) {
        Json x;
        PutReal(x, "estimate", values[i].second, "undefined");
        x["interval"] = IntervalJson(*intervals[i]);
        j[values[i].first] = std::move(x);
    }
    return j;
}

} // namespace

Json EstimationResultJson(const EstimationResult& r, const std::string& parameter) {
    Json j;
    j["parameter"] = parameter;
    // One branch per alternative of r.value. A variant holding none of the three leaves only
    // "parameter".
    if (const auto* o = std::get_if<OneSampleInterval>(&r.value)) {
        PutReal(j, "statistic", o->statistic, "undefined");
        j["n"] = o->n;
        PutReal(j, "alpha", o->alpha, "undefined");
        j["interval"] = IntervalJson(o->interval);
    } else if (const auto* p = std::get_if<ProportionIntervals>(&r.value)) {
        j["successes"] = p->y;
        j["n"] = p->n;
        PutReal(j, "alpha", p->alpha, "undefined");
        Json methods = Json::array();
        for (const ProportionInterval& m : p->methods) {
            Json x;
            x["method"] = ProportionMethodName(m.method);
            // The printed bounds are written, with flags for whether they were clipped and whether
            // the method broke down.
            PutReal(x, "lower", m.PrintedLower(), "undefined");
            PutReal(x, "upper", m.PrintedUpper(), "undefined");
            x["clipped"] = m.Clipped();
            x["broke_down"] = m.BrokeDown();
            methods.push_back(std::move(x));
        }
        j["methods"] = std::move(methods);
    } else if (const auto* d = std::get_if<MeanDifferenceIntervals>(&r.value)) {
        // The mean-difference members are copied to the top level after "parameter", giving the
        // same keys as the "difference" object of the column version.
        const Json difference = MeanDifferenceJson(*d);
        for (const auto& [key, value] : difference.items())
            j[key] = value;
    }
    return j;
}

Json ColumnEstimationResultJson(const ColumnEstimationResult& r) {
    Json j;
    j["parameter"] = r.meanDifference ? "mean-difference" : "all";
    if (r.meanDifference) j["class"] = r.classVariable;
    Json variables = Json::array();
    for (const ColumnEstimation& v : r.variables) {
        Json x;
        x["variable"] = v.variable;
        x["n"] = v.n;
        x["skipped"] = v.skipped;
        PutReal(x, "alpha", v.alpha, "undefined");
        // An empty failure string is written as null rather than "".
        if (v.failure.empty())
            x["failure"] = nullptr;
        else
            x["failure"] = v.failure;
        if (v.estimates) x["estimates"] = ColumnEstimatesJson(*v.estimates);
        if (v.difference) {
            x["levels"] = Json::array({v.level1, v.level2});
            x["difference"] = MeanDifferenceJson(*v.difference);
        }
        variables.push_back(std::move(x));
    }
    j["variables"] = std::move(variables);
    return j;
}

Json HypothesisTestResultJson(const HypothesisTestResult& r, const std::string& parameter) {
    Json j;
    j["parameter"] = parameter;
    if (const auto* m = std::get_if<MeanTest>(&r.value)) {
        PutReal(j, "mean", m->mean, "undefined");
        PutReal(j, "variance", m->variance, "undefined");
        j["n"] = m->n;
        PutReal(j, "h0", m->mu0, "undefined");
        PutReal(j, "alpha", m->alpha, "undefined");
        PutReal(j, "t", m->t, "undefined");
        // df is derived as n - 1, e.g. n = 10 gives 9; the variance test below does the same.
        j["df"] = m->n - 1;
        PutReal(j, "p", m->p, "undefined");
    } else if (const auto* p = std::get_if<ProportionTest>(&r.value)) {
        j["successes"] = p->y;
        j["n"] = p->n;
        PutReal(j, "proportion", p->pHat, "undefined");
        PutReal(j, "h0", p->p0, "undefined");
        PutReal(j, "alpha", p->alpha, "undefined");
        PutReal(j, "z", p->z, "undefined");
        PutReal(j, "p", p->p, "undefined");
    } else if (const auto* v = std::get_if<VarianceTest>(&r.value)) {
        PutReal(j, "variance", v->variance, "undefined");
        j["n"] = v->n;
        PutReal(j, "h0", v->sigma0, "undefined");
        PutReal(j, "alpha", v->alpha, "undefined");
        PutReal(j, "chi2", v->chi2, "undefined");
        j["df"] = v->n - 1;
        PutReal(j, "rejection_lower", v->lower, "undefined");
        // A non-finite upper rejection bound is null with the plus-infinity reason.
        PutReal(j, "rejection_upper", v->upper, "unbounded (plus infinity)");
    } else if (const auto* d = std::get_if<MeanDifferenceTest>(&r.value)) {
        j["samples"] = TwoSamplesJson(d->samples);
        PutReal(j, "h0", d->d0, "undefined");
        PutReal(j, "alpha", d->alpha, "undefined");
        j["variance_test"] = VarianceRatioJson(d->varianceTest);
        PutReal(j, "difference", d->difference, "undefined");
        PutReal(j, "pooled_variance", d->pooledVariance, "undefined");
        PutReal(j, "t", d->t, "undefined");
        j["df"] = d->df;
        PutReal(j, "p", d->p, "undefined");
        PutReal(j, "welch_df", d->welchDf, "undefined");
        PutReal(j, "welch_t", d->welchT, "undefined");
        PutReal(j, "welch_p", d->welchP, "undefined");
    }
    return j;
}

} // namespace quenda::cli

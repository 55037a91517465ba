// SPDX-License-Identifier: GPL-3.0-or-later
//
// The descriptive statistics as JSON: for every sample each statistic the
// report prints, with null (and its reason) where the sample is too small.
#include "cli/result_json.h"
#include "descriptive/descriptive.h"

namespace quenda::cli {

namespace {

// Writes each sample of a DescriptiveResult as JSON: the basic statistics first, then percentiles,
// normality tests, tests on the mean and the frequency table, each only when the sample has it.
// BasicJson decides from n which statistics exist and writes null with a reason for the rest,
// while PutReal still nulls any existing value that is not finite. These reason strings are shared
// so the same shortage reads the same everywhere.
const char* const kNoObservation = "no observations";
const char* const kOneObservation = "needs at least 2 observations";

Json BasicJson(const BasicStats& s) {
    Json j;
    j["n"] = s.n;
    // any (n > 0) and many (n > 1) decide existence. For example, n = 1 gives a mean, sum and
    // range but null variance, sd and cv with "needs at least 2 observations", while n = 0 gives
    // "no observations" for all of them.
    const bool any = s.n > 0, many = s.n > 1;
    // When a statistic does not exist, v is ignored and null is written with the reason, so a
    // leftover value in s never reaches the output.
    auto put = [&](const char* key, long double v, bool exists, const char* reason) {
        if (exists)
            PutReal(j, key, v, reason);
        else
            PutNull(j, key, reason);
    };
    put("mean", s.mean, any, kNoObservation);
    // Harmonic and geometric means also need every value positive; the positive-values reason is
    // used only when the sample is not empty.
    const char* const positive = !any ? kNoObservation : "needs every value > 0";
    put("harmonic_mean", s.harmonic, any && s.positive, positive);
    put("geometric_mean", s.geometric, any && s.positive, positive);
    const char* const two = !any ? kNoObservation : kOneObservation;
    put("variance", s.variance, many, two);
    put("sd", s.sd, many, two);
    put("unbiased_sd", s.unbiasedSd, many, two);
    put("cv_percent", s.cv, many, two);
    put("se_mean", s.se, many, two);
    put("sum", s.sum, any, kNoObservation);
    put("sum_of_squares", s.sumSquares, any, kNoObservation);
    put("corrected_sum_of_squares", s.correctedSS, any, kNoObservation);
    put("range", s.range, any, kNoObservation);
    put("minimum", s.minimum, any, kNoObservation);
    put("maximum", s.maximum, any, kNoObservation);
    put("studentized_range", s.studentizedRange, many, two);
    // The shape statistics are optionals. With n > 1 an empty optional still becomes null, under
    // the variance reason for the beta forms and the stricter n reasons for the gamma forms.
    const char* const spread = !many ? two : "needs a variance > 0";
    PutReal(j, "skewness_beta", many ? s.sqrtB1 : std::nullopt, spread);
    PutReal(j, "skewness_gamma", many ? s.g1 : std::nullopt,
            !many ? two : "needs n > 2 and a variance > 0");
    PutReal(j, "kurtosis_beta", many ? s.b2 : std::nullopt, spread);
    PutReal(j, "kurtosis_gamma", many ? s.g2 : std::nullopt,
            !many ? two : "needs n > 3 and a variance > 0");
    put("moment3", s.m3, many, two);
    put("moment4", s.m4, many, two);
    return j;
}

Json PercentilesJson(const PercentileTable& t) {
    Json j;
    // The method is written as the enum's integer value.
    j["method"] = static_cast<int>(t.method);
    Json points = Json::array();
    for (size_t i = 0; i < t.p.size(); ++i) {
        Json point;
        PutReal(point, "p", t.p[i], "undefined");
        // A p without a matching estimate gets NaN, which is written as null.
        PutReal(point, "estimate", i < t.estimate.size() ? t.estimate[i] : NAN, "undefined");
        points.push_back(std::move(point));
    }
    j["points"] = std::move(points);
    return j;
}

Json NormalityJson(const NormalityResult& r) {
    Json j;
    // Each test appears as an object only when the result marks it as computed; otherwise it is
    // null with the condition it needs.
    if (r.shapiroWilk) {
        Json sw;
        PutReal(sw, "w", r.w, "undefined");
        PutReal(sw, "p", r.pw, "undefined");
        j["shapiro_wilk"] = std::move(sw);
    } else {
        PutNull(j, "shapiro_wilk", "needs 3 < n <= 5000");
    }
    if (r.kolmogorov) {
        Json ks;
        PutReal(ks, "d", r.d, "undefined");
        PutReal(ks, "p", r.q, "undefined");
        j["kolmogorov_smirnov"] = std::move(ks);
    } else {
        PutNull(j, "kolmogorov_smirnov", kOneObservation);
    }
    return j;
}

const char* AlternativeName(Alternative a) {
    switch (a) {
    case Alternative::TwoSided:
        return "two-sided";
    case Alternative::Greater:
        return "greater";
    case Alternative::Less:
        return "less";
    }
    return "";
}

Json MeanTestsJson(const MeanTestsResult& r) {
    Json j;
    PutReal(j, "m0", r.options.m0, "undefined");
    j["alternative"] = AlternativeName(r.options.alternative);
    PutReal(j, "alpha", r.alpha, "undefined");
    j["n"] = r.n;
    j["effective_n"] = r.ne;
    const char* const fewDifferences = "needs at least 2 observations different from m0";
    // Only tests selected in the options get a key at all. A selected test that was not computed
    // is null with its reason.
    if (r.options.t) {
        if (r.t.computed) {
            Json t;
            PutReal(t, "t", r.t.tc, "undefined");
            PutReal(t, "p", r.t.probability, "undefined");
            t["df"] = r.t.df;
            PutReal(t, "t_alpha_half", r.t.qHalf, "undefined quantile");
            PutReal(t, "t_alpha", r.t.q, "undefined quantile");
            j["t_test"] = std::move(t);
        } else {
            PutNull(j, "t_test", kOneObservation);
        }
    }
    if (r.options.sign) {
        if (r.sign.computed) {
            Json s;
            s["s"] = r.sign.s;
            PutReal(s, "p", r.sign.probability, "undefined");
            j["sign_test"] = std::move(s);
        } else {
            PutNull(j, "sign_test", fewDifferences);
        }
    }
    if (r.options.wilcoxon) {
        if (r.wilcoxon.computed) {
            const WilcoxonResult& w = r.wilcoxon;
            // The four t-approximation values share the tied-differences reason; the other
            // Wilcoxon values use the generic one.
            const char* const tied = "all differences tied and of one sign";
            Json x;
            PutReal(x, "t_plus", w.tPlus, "undefined");
            PutReal(x, "t_minus", w.tMinus, "undefined");
            PutReal(x, "mean_t_plus", w.meanT, "undefined");
            PutReal(x, "t_plus_minus_mean", w.d, "undefined");
            PutReal(x, "variance_uncorrected", w.varianceUncorrected, "undefined");
            PutReal(x, "variance", w.variance, "undefined");
            PutReal(x, "tie_correction", w.tieSum, "undefined");
            PutReal(x, "z_corrected", w.zCorrected, "undefined");
            PutReal(x, "p_z_corrected", w.pzCorrected, "undefined");
            PutReal(x, "z", w.z, "undefined");
            PutReal(x, "p_z", w.pz, "undefined");
            PutReal(x, "t_corrected", w.tCorrected, tied);
            PutReal(x, "p_t_corrected", w.ptCorrected, tied);
            PutReal(x, "t", w.t, tied);
            PutReal(x, "p_t", w.pt, tied);
            j["wilcoxon"] = std::move(x);
        } else {
            PutNull(j, "wilcoxon", fewDifferences);
        }
    }
    return j;
}

Json FrequenciesJson(const FrequencyTable& t) {
    Json j;
    j["method"] = t.rule == ClassRule::Empirical ? "empirical"
                  : t.rule == ClassRule::Scott   ? "scott"
                                                 : "manual";
    j["classes_count"] = t.k;
    PutReal(j, "width", t.width, "undefined");
    Json classes = Json::array();
    for (const FrequencyClass& c : t.classes) {
        Json x;
        PutReal(x, "lower", c.lower, "undefined");
        PutReal(x, "upper", c.upper, "undefined");
        PutReal(x, "mid", c.mid, "undefined");
        x["count"] = c.count;
        PutReal(x, "relative", c.relative, "undefined");
        PutReal(x, "percent", c.percent, "undefined");
        classes.push_back(std::move(x));
    }
    j["classes"] = std::move(classes);
    // modal is 0-based and written 1-based.
    j["modal_class"] = t.modal + 1;
    PutReal(j, "mode", t.mode, "undefined");
    return j;
}

} // namespace

Json DescriptiveResultJson(const DescriptiveResult& result) {
    Json j;
    Json samples = Json::array();
    for (const SampleAnalysis& s : result.samples) {
        Json x;
        x["variable"] = s.field;
        if (s.grouped) {
            x["by"] = s.groupField;
            // A grouped sample without a level holds the records whose grouping cell is empty, and
            // its level is null.
            if (s.level)
                x["level"] = *s.level;
            else
                PutNull(x, "level", "the records whose grouping cell is empty");
        }
        x["basic"] = BasicJson(s.basic);
        if (s.percentiles) x["percentiles"] = PercentilesJson(*s.percentiles);
        if (s.normality) x["normality"] = NormalityJson(*s.normality);
        if (s.meanTests) x["mean_tests"] = MeanTestsJson(*s.meanTests);
        // Frequencies need both the sample's table and result.frequencyTable to be set.
        if (s.frequencies && result.frequencyTable)
            x["frequencies"] = FrequenciesJson(*s.frequencies);
        samples.push_back(std::move(x));
    }
    j["samples"] = std::move(samples);
    return j;
}

} // namespace quenda::cli

// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Shapiro-Wilk tools and the kernel density estimate as JSON.
#include "cli/result_json.h"
#include "kernel/kernel_density.h"
#include "normality/shapiro_wilk.h"
#include "normality/swilk_tools.h"

namespace quenda::cli {

// Formats the results of the Shapiro-Wilk tools (per-sample tests, the coefficient list and the
// probability for a given W) and of the kernel density estimate as JSON objects. Each Shapiro-Wilk
// object starts with a "tool" key that names the tool which produced it. Real values go through
// PutReal and PutRealList, each call with a reason text for a missing value.
Json SwilkSampleJson(const SwilkSampleResult& result) {
    Json j;
    j["tool"] = "sample";
    Json samples = Json::array();
    for (const SwilkSampleLine& line : result.lines) {
        Json x;
        x["variable"] = line.field;
        x["n"] = line.n;
        // A zero fault means the test ran. For any other fault, w and p are written as null with a
        // reason instead of the 1s that the report shows.
        if (line.fault == 0) {
            PutReal(x, "w", line.w, "undefined");
            PutReal(x, "p", line.pw, "undefined");
        } else {
            // The report prints W = 1 and Pr<W = 1 for a test it could not
            // carry out.
            const char* why = line.fault == kSwilkTooFew    ? "fewer than 3 observations"
                              : line.fault == kSwilkNoRange ? "all values are equal"
                                                            : "the test could not be carried out";
            PutNull(x, "w", why);
            PutNull(x, "p", why);
        }
        samples.push_back(std::move(x));
    }
    j["samples"] = std::move(samples);
    return j;
}

Json SwilkCoefficientsJson(const SwilkCoefficientsResult& result) {
    Json j;
    j["tool"] = "coefficients";
    j["n"] = result.n;
    PutRealList(j, "a", result.a, "undefined");
    return j;
}

Json SwilkProbabilityJson(const SwilkProbabilityResult& result) {
    Json j;
    j["tool"] = "probability";
    j["n"] = result.n;
    PutReal(j, "w", result.w, "undefined");
    PutReal(j, "p", result.pw, "undefined");
    return j;
}

// kernel and rule arrive as ready-made names. withData adds the sorted sample under "data".
Json KernelResultJson(const KernelResult& r, const char* kernel, const char* rule, bool withData) {
    Json j;
    j["kernel"] = kernel;
    j["bandwidth_rule"] = rule;
    PutReal(j, "h", r.h, "undefined");
    j["n"] = r.stats.n;
    PutReal(j, "sd", r.stats.s, "undefined");
    PutReal(j, "q1", r.stats.q1, "undefined");
    PutReal(j, "q3", r.stats.q3, "undefined");
    if (withData) PutRealList(j, "data", r.sorted, "undefined");
    // The curve points are split into two parallel arrays of equal length, x and density, one
    // entry per point in curve order.
    std::vector<long double> xs, fs;
    for (const KernelPoint& p : r.curve) {
        xs.push_back(p.x);
        fs.push_back(p.f);
    }
    Json curve;
    PutRealList(curve, "x", xs, "undefined");
    PutRealList(curve, "density", fs, "undefined");
    j["curve"] = std::move(curve);
    return j;
}

} // namespace quenda::cli

// SPDX-License-Identifier: GPL-3.0-or-later
//
// The bootstrap comparisons as JSON: the one-way analysis of variance with
// its Monte Carlo p-value, and the comparisons of the chosen procedure.
#include "bootstrap/bootstrap.h"
#include "cli/result_json.h"

namespace quenda::cli {

namespace {

// Writes one response's bootstrap comparisons as JSON: the treatments in input order, and the
// one-way analysis of variance with its parametric and bootstrap p-values. Then come the
// treatments by rank with their group labels, and the comparisons, DMS values and partitions that
// fit the chosen procedure. NameAt and MeanAt map a rank position (0 to k - 1) to its treatment
// through r.order; the sorted list and the Tukey/SNK comparisons use them, while the Control
// comparisons index treatments directly. Every p-value is read from the result through PF,
// PCorrected, PAdjusted or PPartition.
const std::string& NameAt(const BootstrapResult& r, int position) {
    return r.treatments[static_cast<size_t>(r.order[static_cast<size_t>(position)])].name;
}

// Same lookup as NameAt, returning the mean of the treatment at that rank.
long double MeanAt(const BootstrapResult& r, int position) {
    return r.treatments[static_cast<size_t>(r.order[static_cast<size_t>(position)])].mean;
}

} // namespace

Json BootstrapResultJson(const BootstrapResult& r, const char* procedure) {
    Json j;
    j["class"] = r.classField;
    j["response"] = r.responseField;
    j["procedure"] = procedure;
    j["resamples"] = r.resamples;
    j["seed"] = r.seed;
    PutReal(j, "alpha", r.alpha, "undefined");
    j["left_out"] = r.skippedRecords;
    Json treatments = Json::array();
    for (const BootstrapTreatment& t : r.treatments) {
        Json x;
        x["name"] = t.name;
        x["n"] = t.n;
        PutReal(x, "mean", t.mean, "undefined");
        PutReal(x, "variance", t.variance, "one observation");
        treatments.push_back(std::move(x));
    }
    j["treatments"] = std::move(treatments);

    const BootstrapAnova& a = r.anova;
    Json anova;
    anova["df_treatments"] = a.dfTreatments;
    anova["df_error"] = a.dfError;
    anova["df_total"] = a.dfTotal;
    PutReal(anova, "ss_treatments", a.ssTreatments, "undefined");
    PutReal(anova, "ss_error", a.ssError, "undefined");
    PutReal(anova, "ss_total", a.ssTotal, "undefined");
    PutReal(anova, "ms_treatments", a.msTreatments, "undefined");
    PutReal(anova, "ms_error", a.msError, "undefined");
    PutReal(anova, "f", a.f, "undefined");
    PutReal(anova, "p", a.pParametric, "undefined");
    // The Monte Carlo p-value is taken from r.PF() on the stored result, next to the parametric
    // one.
    PutReal(anova, "p_bootstrap", r.PF(), "undefined");
    anova["f_count"] = a.fCount;
    PutReal(anova, "mean", a.grandMean, "undefined");
    PutReal(anova, "harmonic_n", a.harmonicN, "undefined");
    PutReal(anova, "standard_error", a.se, "undefined");
    j["anova"] = std::move(anova);

    // The treatments by increasing mean, with their groups.
    const int k = r.k();
    Json sorted = Json::array();
    for (int p = 0; p < k; ++p) {
        Json x;
        x["name"] = NameAt(r, p);
        PutReal(x, "mean", MeanAt(r, p), "undefined");
        Json labels = Json::array();
        // With Scott-Knott, each position gets the single group from skGroup. The other procedures
        // except Control take every group whose [first, last] covers p, numbered in reverse so the
        // last entry of r.groups is a1; with three groups, groups[0] is a3. Control gets no
        // labels.
        if (r.procedure == BootstrapProcedure::ScottKnott) {
            labels.push_back("a" + std::to_string(r.skGroup[static_cast<size_t>(p)]));
        } else if (r.procedure != BootstrapProcedure::Control) {
            const int g = static_cast<int>(r.groups.size());
            for (int i = 0; i < g; ++i)
                if (r.groups[static_cast<size_t>(i)].first <= p &&
                    p <= r.groups[static_cast<size_t>(i)].last)
                    labels.push_back("a" + std::to_string(g - i));
        }
        x["groups"] = std::move(labels);
        sorted.push_back(std::move(x));
    }
    j["means"] = std::move(sorted);

    Json comparisons = Json::array();
    switch (r.procedure) {
    case BootstrapProcedure::Tukey:
    case BootstrapProcedure::Snk:
        // Each unordered pair is written once: i is the higher rank and c the lower. The
        // difference is the mean at i minus the mean at c, and the probabilities are read with the
        // lower rank first.
        for (int i = 0; i < k; ++i)
            for (int c = 0; c < i; ++c) {
                Json x;
                x["treatment"] = NameAt(r, i);
                x["versus"] = NameAt(r, c);
                PutReal(x, "difference", MeanAt(r, i) - MeanAt(r, c), "undefined");
                PutReal(x, "p_corrected", r.PCorrected(c, i), "undefined");
                PutReal(x, "p_adjusted", r.PAdjusted(c, i), "undefined");
                comparisons.push_back(std::move(x));
            }
        break;
    // Control comparisons use input indices, not ranks, and skip r.control itself. Their
    // probabilities are read with first index 0 and the treatment's index i.
    case BootstrapProcedure::Control:
        j["control"] = r.treatments[static_cast<size_t>(r.control)].name;
        for (int i = 0; i < k; ++i) {
            if (i == r.control) continue;
            Json x;
            x["treatment"] = r.treatments[static_cast<size_t>(i)].name;
            x["versus"] = r.treatments[static_cast<size_t>(r.control)].name;
            PutReal(x, "difference",
                    r.treatments[static_cast<size_t>(i)].mean -
                        r.treatments[static_cast<size_t>(r.control)].mean,
                    "undefined");
            PutReal(x, "p_corrected", r.PCorrected(0, i), "undefined");
            PutReal(x, "p_adjusted", r.PAdjusted(0, i), "undefined");
            comparisons.push_back(std::move(x));
        }
        break;
    case BootstrapProcedure::ScottKnott:
        break;
    }
    j["comparisons"] = std::move(comparisons);

    if (r.procedure == BootstrapProcedure::Tukey || r.procedure == BootstrapProcedure::Control)
        PutReal(j, "dms", a.se * r.qMax, "undefined");
    if (r.procedure == BootstrapProcedure::Snk) {
        Json dms = Json::array();
        for (size_t i = 0; i < r.qRange.size(); ++i) {
            Json x;
            // qRange[i] belongs to ranges of i + 2 means, so the first entry covers two adjacent
            // means.
            x["means_in_range"] = static_cast<int>(i) + 2;
            PutReal(x, "dms", a.se * r.qRange[i], "undefined");
            dms.push_back(std::move(x));
        }
        j["snk_dms"] = std::move(dms);
    }
    if (r.procedure == BootstrapProcedure::ScottKnott) {
        Json partitions = Json::array();
        for (size_t p = 0; p < r.partitions.size(); ++p) {
            const BootstrapPartition& x = r.partitions[p];
            Json y;
            // Partition bounds are stored 0-based and written 1-based as [first, last] for each
            // side.
            y["left"] = Json::array({x.ei + 1, x.ef + 1});
            y["right"] = Json::array({x.di + 1, x.df + 1});
            PutReal(y, "lambda0", x.lambda0, "undefined");
            PutReal(y, "p", r.PPartition(static_cast<int>(p)), "undefined");
            partitions.push_back(std::move(y));
        }
        j["partitions"] = std::move(partitions);
    }
    return j;
}

} // namespace quenda::cli

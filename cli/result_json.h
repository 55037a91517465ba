// SPDX-License-Identifier: GPL-3.0-or-later
//
// `quenda-cli run ... --format json`: the result of an analysis as JSON for
// other programs, instead of the report text.
//
// The builders read the analyses' result structs (unrounded values) and never
// compute statistics of their own beyond what the report itself derives from
// the same fields. Keys are English snake_case; every document starts with
// "format_version" and "analysis". Numbers are the results converted to
// double and written with 17 significant digits, so each reads back to
// exactly that double. A value that does not exist (no test on a line, a
// variance of one observation, ...) is null, and the object holding it has
// an "undefined" object giving the reason under the same key:
//
//   {"f": null, "p": null, "undefined": {"f": "error row", "p": "error row"}}
//
// docs/cli.md lists every key of every analysis.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quenda {
struct AnovaResult;
struct AnovaOptions;
struct DescriptiveResult;
struct RegressionResult;
struct ModelSelectionResult;
struct SwilkSampleResult;
struct SwilkCoefficientsResult;
struct SwilkProbabilityResult;
struct KernelResult;
struct EstimationResult;
struct ColumnEstimationResult;
struct HypothesisTestResult;
struct BootstrapResult;
struct PlanResult;
} // namespace quenda

namespace quenda::cli {

using Json = nlohmann::ordered_json;

// Version of the documents; raised when a key changes meaning or goes away
// (adding keys keeps it).
inline constexpr int kResultFormatVersion = 1;

// The document of one analysis: {"format_version": 1, "analysis": name} and
// then the members of `result` in their order.
Json ResultDocument(const std::string& analysis, const Json& result);

// Writes the document with two-space indentation, LF line ends and a final
// LF; arrays of plain values stay on one line. Numbers with 17 significant
// digits; a non-finite number (which the builders never leave) as null.
void WriteResultJson(std::ostream& out, const Json& document);
std::string ResultJsonText(const Json& document);

// A real result under `key`: the number, or null with `reasonIfUndefined`
// in the object's "undefined" member when it is NaN or infinite (or beyond
// the range of a double).
void PutReal(Json& object, const char* key, long double value, const char* reasonIfUndefined);
void PutReal(Json& object, const char* key, const std::optional<long double>& value,
             const char* reasonIfUndefined);
// null under `key` with its reason.
void PutNull(Json& object, const char* key, const std::string& reason);
// A list of reals under `key`; an undefined element is null, and the reason
// is given once for the list.
void PutRealList(Json& object, const char* key, const std::vector<long double>& values,
                 const char* reasonIfUndefined);

// The builders, one per analysis.
Json AnovaResultJson(const AnovaResult& result, const AnovaOptions& options);
Json DescriptiveResultJson(const DescriptiveResult& result);
Json RegressionResultJson(const RegressionResult& result);
Json ModelSelectionResultJson(const ModelSelectionResult& result);
Json SwilkSampleJson(const SwilkSampleResult& result);
Json SwilkCoefficientsJson(const SwilkCoefficientsResult& result);
Json SwilkProbabilityJson(const SwilkProbabilityResult& result);
// `parameter` is the name the input uses.
Json EstimationResultJson(const EstimationResult& result, const std::string& parameter);
Json ColumnEstimationResultJson(const ColumnEstimationResult& result);
Json HypothesisTestResultJson(const HypothesisTestResult& result, const std::string& parameter);
// One response's bootstrap comparisons; `procedure` is the input's name.
Json BootstrapResultJson(const BootstrapResult& result, const char* procedure);
// The plan saved as `fileName`; `design` is the input's name.
Json PlanResultJson(const PlanResult& plan, const std::string& design, const std::string& fileName);
// `kernel` and `rule` are the names the input uses; the sorted data only
// `withData` (the report's "report": true).
Json KernelResultJson(const KernelResult& result, const char* kernel, const char* rule,
                      bool withData);

} // namespace quenda::cli

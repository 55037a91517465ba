// SPDX-License-Identifier: GPL-3.0-or-later
//
// The compact analysis of a sample typed value by value ("Digitar os
// dados"): summary statistics with moment-based (beta) skewness and kurtosis,
// a grouped frequency table with Scott's (1979) number of classes, and the
// median and mode read from the grouped data.
#pragma once

#include "core/prompter.h"
#include "descriptive/sample_stats.h"

#include <optional>
#include <string>
#include <vector>

namespace quenda {

// Message texts break their lines with "\n" (two lines in the message box).
inline constexpr const char* kTypedSampleEmpty =
    "O  valor  deve  n  ser  >  1.  Seu  arquivo\nprovavelmente não está digitado devidamente!";
inline constexpr const char* kTypedValueInvalid = "O valor deve ser um número real!";
inline constexpr const char* kTypedValueInvalidEnter =
    "O valor deve ser um número real\n ou as decimais devem ser separadas por ponto!";
inline constexpr int kTypedMaxClasses = 100;

struct TypedSampleResult {
    std::vector<long double> values; // as typed
    int n = 0;
    long double mean = 0;
    // Variance, standard deviation, CV and standard error need n > 1.
    std::optional<long double> variance, sd, cv, se;
    long double skewness = 0, kurtosis = 0; // m3 / v^1.5 and m4 / v^2 (0 without spread)
    long double minimum = 0, maximum = 0, range = 0;
    long double median = 0, mode = 0; // from the grouped data
    int k = 0;
    long double width = 0;
    std::vector<FrequencyClass> classes;
};

// The values typed into the list, read again (texts that are not numbers are
// left out). Shows kTypedSampleEmpty and returns nullopt when there is none.
std::optional<TypedSampleResult> AnalyzeTypedSample(const std::vector<std::string>& typed,
                                                    Prompter& prompter);
TypedSampleResult AnalyzeTypedValues(const std::vector<long double>& values);
std::string RenderTypedSample(const TypedSampleResult& r);
// The k + 2 bar heights of the chart: 0, FO(1), ..., FO(k), 0.
std::vector<int> TypedChartCounts(const TypedSampleResult& r);

} // namespace quenda

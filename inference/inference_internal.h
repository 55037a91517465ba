// SPDX-License-Identifier: GPL-3.0-or-later
//
// Validation rules, interval formulas and report blocks shared by the
// estimation and test sources of this folder.
#pragma once

#include "inference/inference.h"

#include <optional>
#include <string>

namespace quenda::inference_detail {

bool Finite(const TypedValue& v);
// A typed whole number in the int range.
std::optional<int> WholeCount(const TypedValue& v);
bool ValidAlpha(const TypedValue& a);
// Means finite, sizes whole and > 1, variances > 0.
std::optional<TwoSamples> ValidTwoSamples(const TypedSample& s1, const TypedSample& s2);
long double UpperNormalQuantile(long double alpha);

Interval MeanInterval(long double mean, long double variance, int n, long double alpha);
Interval VarianceInterval(long double variance, int n, long double alpha, int whFromDf);
Interval SdInterval(long double sd, int n, long double alpha, int whFromDf);
// Computed on |c|; a negative c gets the mirrored interval.
Interval CvInterval(long double c, int n, long double alpha, int whFromDf);

std::string Line(const std::string& s);
std::string OneSampleBlock(const std::string& label, long double statistic, int n,
                           long double alpha, const Interval& ci);
std::string SampleTable(const TwoSamples& s);
std::string VarianceTestBlock(const VarianceRatioTest& v);
std::string MeanDifferenceBlock(const MeanDifferenceIntervals& r);

} // namespace quenda::inference_detail

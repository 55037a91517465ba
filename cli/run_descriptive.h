// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli run for "analysis": "descriptive": reading the options.
#pragma once

#include "data/data_table.h"
#include "descriptive/descriptive.h"

#include <nlohmann/json.hpp>

namespace quenda::cli {

// The keys that need no table (decimals, alpha, the options of the tests
// and tables), checked before the data file is read. Throws BadInput.
DescriptiveOptions DescriptiveSettingsFromJson(const nlohmann::json& spec, char decimalSeparator);
// The keys that name fields of the table: variables, by, observations.
void ResolveDescriptiveFields(const nlohmann::json& spec, const DataTable& table,
                              DescriptiveOptions& o);
// Both: the options a JSON object gives for a loaded table.
DescriptiveOptions DescriptiveOptionsFromJson(const nlohmann::json& spec, const DataTable& table,
                                              char decimalSeparator);

} // namespace quenda::cli

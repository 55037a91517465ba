// SPDX-License-Identifier: GPL-3.0-or-later
//
// An experimental plan as JSON: the field book's table, record by record.
#include "cli/result_json.h"
#include "plans/experimental_plans.h"

namespace quenda::cli {

// Builds the JSON object for a generated experimental plan: the design name, the output file name
// and the seed, then the table's field names in column order. Each record follows as an array in
// that same column order, and the plan's warning texts come last. A cell becomes JSON null when
// the table marks it null, a string in a text field, and a number otherwise.
Json PlanResultJson(const PlanResult& plan, const std::string& design,
                    const std::string& fileName) {
    Json j;
    j["design"] = design;
    j["output"] = fileName;
    j["seed"] = plan.seed;
    const DataTable& t = plan.table;
    Json fields = Json::array();
    for (int c = 0; c < t.FieldCount(); ++c)
        fields.push_back(t.Field(c).name);
    j["fields"] = std::move(fields);
    Json records = Json::array();
    for (int r = 0; r < t.RecordCount(); ++r) {
        Json record = Json::array();
        for (int c = 0; c < t.FieldCount(); ++c) {
            if (t.IsNull(r, c))
                record.push_back(nullptr);
            else if (t.Field(c).IsText())
                record.push_back(t.Text(r, c));
            else
                record.push_back(t.Number(r, c));
        }
        records.push_back(std::move(record));
    }
    j["records"] = std::move(records);
    Json warnings = Json::array();
    for (const PlanMessage& m : plan.warnings)
        warnings.push_back(m.text);
    j["warnings"] = std::move(warnings);
    return j;
}

} // namespace quenda::cli

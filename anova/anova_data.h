// SPDX-License-Identifier: GPL-3.0-or-later
//
// The data of a run, held in memory and grouped by the levels of terms.
//
// Every variable of the model is coded once: its distinct values (numbers in
// ascending order, texts compared byte by byte on their whole text) get the
// codes 0, 1, 2, ... in that order. A record with an empty cell in any model
// variable is left out of the run.
//
// A term's cells are the distinct combinations of the values of its
// variables. `Partition` numbers them in the lexicographic order of those
// values (first variable slowest), so the cells of A*B come out as
// (a1 b1), (a1 b2), ..., (a2 b1), ... whatever the order of the records in
// the file, and two distinct combinations never share a cell, complete
// design or not. A partition is one cell number per record (4 bytes per
// record), built by refining the codes variable by variable; no record is
// copied.
#pragma once

#include "data/data_table.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quenda {

// A level's value, for printing.
struct LevelValue {
    bool text = false;
    std::string str; // text levels: the whole text
    double number = 0;
};

// One coded model variable.
struct CodedVariable {
    std::string name;
    int field = -1;
    bool text = false;
    std::vector<std::int32_t> code; // per record; -1 for an empty cell
    std::vector<LevelValue> levels; // by code
};

// The cells of a list of variables: `cell[r]` for every record r (-1 for a
// record left out of the run), cells numbered 0..cellCount-1 in the
// lexicographic order of the variables' values.
struct Partition {
    std::vector<int> variables; // indices into ModelData::variables, in key order
    std::vector<std::int32_t> cell;
    int cellCount = 0;
};

class ModelData {
public:
    // Codes the listed fields of `table` (text or numeric) over all records.
    ModelData(const DataTable& table, const std::vector<std::string>& variableNames);

    int RecordCount() const { return records_; }
    // True when the record has a value in every model variable.
    bool Complete(int record) const { return complete_[static_cast<size_t>(record)] != 0; }
    int VariableIndex(const std::string& name) const; // -1 when not a model variable
    const CodedVariable& Variable(int index) const {
        return variables_[static_cast<size_t>(index)];
    }
    int VariableCount() const { return static_cast<int>(variables_.size()); }

    // The partition of the records by the listed variables in that order
    // (the order decides the numbering of the cells, not the cells). Built
    // once and kept.
    const Partition& PartitionOf(const std::vector<int>& variables);

    // The values of the listed variables in a cell of PartitionOf(variables).
    std::vector<LevelValue> CellValues(const Partition& p, int cell) const;

private:
    int records_ = 0;
    std::vector<CodedVariable> variables_;
    std::vector<std::uint8_t> complete_;
    std::map<std::vector<int>, std::unique_ptr<Partition>> partitions_;
    std::map<std::vector<int>, std::vector<int>> firstRecord_; // a record of each cell
};

} // namespace quenda

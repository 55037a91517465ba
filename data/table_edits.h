// SPDX-License-Identifier: GPL-3.0-or-later
//
// Edits of the current data table that can be undone.
//
// Every change a command makes to the table is a TableEdit: Apply() makes the
// change, Revert() restores the table exactly as it was, and Text() names the
// change for an undo menu ("Excluir registros"). The desktop application
// wraps each edit in an undo command; the tests apply and revert them
// directly. An edit is applied to the table it was made for, in order.
#pragma once

#include "data/data_table.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

class TableEdit {
public:
    virtual ~TableEdit() = default;
    virtual std::string Text() const = 0;
    virtual void Apply(DataTable& table) = 0;
    virtual void Revert(DataTable& table) = 0;
    // After applying, the table is written to its file (when it has one):
    // deleting records and adding or deleting fields do so.
    virtual bool SavesTable() const { return false; }
};

// Records removed (positions in any order).
std::unique_ptr<TableEdit> MakeRemoveRecordsEdit(std::vector<int> positions);
// Fields appended at the end, empty in every record.
std::unique_ptr<TableEdit> MakeAddFieldsEdit(std::vector<FieldDef> fields);
std::unique_ptr<TableEdit> MakeRemoveFieldEdit(int index);
// (field index, new name) pairs; names may be exchanged between fields.
std::unique_ptr<TableEdit> MakeRenameFieldsEdit(std::vector<std::pair<int, std::string>> renames);
// Numeric <-> text (text of length 100); a text that is not a number becomes
// an empty cell.
std::unique_ptr<TableEdit> MakeChangeFieldTypeEdit(int index);

} // namespace quenda

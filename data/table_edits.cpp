// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/table_edits.h"

#include <algorithm>

namespace quenda {

namespace {

// A field with all its cells, to put back on undo.
struct ColumnCopy {
    FieldDef def;
    // One flag per record, 1 for a null cell; only numbers or texts is sized, as the field's type
    // decides.
    std::vector<std::uint8_t> null;
    std::vector<double> numbers;
    std::vector<std::string> texts;

    static ColumnCopy Take(const DataTable& t, int c) {
        ColumnCopy k;
        k.def = t.Field(c);
        const auto n = static_cast<size_t>(t.RecordCount());
        k.null.resize(n);
        if (k.def.IsText())
            k.texts.resize(n);
        else
            k.numbers.resize(n);
        for (int r = 0; r < t.RecordCount(); ++r) {
            const auto ur = static_cast<size_t>(r);
            k.null[ur] = t.IsNull(r, c) ? 1 : 0;
            if (k.null[ur]) continue;
            if (k.def.IsText())
                k.texts[ur] = t.Text(r, c);
            else
                k.numbers[ur] = t.Number(r, c);
        }
        return k;
    }

    // The definition is set first, so the values go back under the field's original type; the
    // table must have as many records as when Take ran.
    void Restore(DataTable& t, int c) const {
        t.SetFieldDef(c, def);
        for (int r = 0; r < t.RecordCount(); ++r) {
            const auto ur = static_cast<size_t>(r);
            if (null[ur])
                t.SetNull(r, c);
            else if (def.IsText())
                t.SetText(r, c, texts[ur]);
            else
                t.SetNumber(r, c, numbers[ur]);
        }
    }
};

class RemoveRecordsEdit : public TableEdit {
public:
    explicit RemoveRecordsEdit(std::vector<int> positions) : positions_(std::move(positions)) {
        // Sorted and without duplicates, so each record is removed once and Revert can merge in
        // ascending order: {3, 1, 3} becomes {1, 3}.
        std::sort(positions_.begin(), positions_.end());
        positions_.erase(std::unique(positions_.begin(), positions_.end()), positions_.end());
    }
    std::string Text() const override { return "Excluir registros"; }
    bool SavesTable() const override { return true; }

    void Apply(DataTable& t) override {
        // removed_ holds the removed records in ascending position order, with the table's fields.
        removed_ = DataTable(t.Fields());
        for (int p : positions_) {
            const int r = removed_.RecordCount();
            removed_.AppendRecord();
            for (int c = 0; c < t.FieldCount(); ++c)
                Copy(t, p, removed_, r, c);
        }
        t.RemoveRecords(positions_);
    }
    // The records are merged back in one pass: inserting them one by one
    // would move the whole table once per record (minutes for a range of a
    // large table).
    void Revert(DataTable& t) override {
        // Example: positions {1, 3} and 3 kept records give total 5: merged rows 0, 2 and 4 come
        // from t's records 0, 1 and 2, and rows 1 and 3 from removed_ records 0 and 1.
        const int total = t.RecordCount() + removed_.RecordCount();
        DataTable merged(t.Fields());
        merged.Reserve(total);
        size_t next = 0; // next removed record to put back
        int kept = 0;    // next record of t
        for (int r = 0; r < total; ++r) {
            merged.AppendRecord();
            const bool back = next < positions_.size() && positions_[next] == r;
            for (int c = 0; c < t.FieldCount(); ++c) {
                if (back)
                    Copy(removed_, static_cast<int>(next), merged, r, c);
                else
                    Copy(t, kept, merged, r, c);
            }
            if (back)
                ++next;
            else
                ++kept;
        }
        // The merged table takes the place of t.
        t = std::move(merged);
    }

private:
    static void Copy(const DataTable& from, int fr, DataTable& to, int tr, int c) {
        if (from.IsNull(fr, c))
            to.SetNull(tr, c);
        else if (from.Field(c).IsText())
            to.SetText(tr, c, from.Text(fr, c));
        else
            to.SetNumber(tr, c, from.Number(fr, c));
    }
    std::vector<int> positions_;
    DataTable removed_;
};

class AddFieldsEdit : public TableEdit {
public:
    explicit AddFieldsEdit(std::vector<FieldDef> f) : fields_(std::move(f)) {}
    std::string Text() const override { return "Acrescentar campos"; }
    bool SavesTable() const override { return true; }
    void Apply(DataTable& t) override {
        // The fields are appended at the end, which is what lets Revert remove exactly that many
        // from the end.
        for (const auto& f : fields_)
            t.AddField(f);
    }
    void Revert(DataTable& t) override {
        // Removes as many fields from the end as Apply added, so it depends on the field list
        // being unchanged since Apply.
        for (size_t i = 0; i < fields_.size(); ++i)
            t.RemoveField(t.FieldCount() - 1);
    }

private:
    std::vector<FieldDef> fields_;
};

class RemoveFieldEdit : public TableEdit {
public:
    explicit RemoveFieldEdit(int index) : index_(index) {}
    std::string Text() const override { return "Excluir campo"; }
    bool SavesTable() const override { return true; }
    void Apply(DataTable& t) override {
        // The column is copied before removal, so Revert can insert it back at the same index with
        // every cell.
        copy_ = ColumnCopy::Take(t, index_);
        t.RemoveField(index_);
    }
    void Revert(DataTable& t) override {
        t.InsertField(index_, copy_.def);
        copy_.Restore(t, index_);
    }

private:
    int index_;
    ColumnCopy copy_;
};

class RenameFieldsEdit : public TableEdit {
public:
    explicit RenameFieldsEdit(std::vector<std::pair<int, std::string>> r)
        : renames_(std::move(r)) {}
    std::string Text() const override { return "Renomear campos"; }
    void Apply(DataTable& t) override {
        // The old names are captured on each Apply, so a redo after an undo records them again.
        old_.clear();
        for (const auto& [i, name] : renames_)
            old_.emplace_back(i, t.Field(i).name);
        Rename(t, renames_);
    }
    void Revert(DataTable& t) override { Rename(t, old_); }

private:
    // Through temporary names, so that two fields may exchange names.
    static void Rename(DataTable& t, const std::vector<std::pair<int, std::string>>& to) {
        for (const auto& [i, name] : to)
            t.RenameField(i, "\x01renomeando\x01" + std::to_string(i));
        for (const auto& [i, name] : to)
            t.RenameField(i, name);
    }
    std::vector<std::pair<int, std::string>> renames_, old_;
};

class ChangeFieldTypeEdit : public TableEdit {
public:
    explicit ChangeFieldTypeEdit(int index) : index_(index) {}
    std::string Text() const override { return "Alterar tipo de coluna"; }
    void Apply(DataTable& t) override {
        // The whole column is copied first, so Revert restores both the old type and every old
        // value.
        copy_ = ColumnCopy::Take(t, index_);
        FieldDef f = copy_.def;
        if (f.IsText()) {
            f.type = FieldType::Numeric;
            // A numeric field gets length 0; a text field gets kConvertedFieldLength.
            f.length = 0;
        } else {
            f.type = FieldType::Text;
            f.length = kConvertedFieldLength;
        }
        t.SetFieldDef(index_, f);
    }
    void Revert(DataTable& t) override { copy_.Restore(t, index_); }

private:
    int index_;
    ColumnCopy copy_;
};

} // namespace

std::unique_ptr<TableEdit> MakeRemoveRecordsEdit(std::vector<int> positions) {
    return std::make_unique<RemoveRecordsEdit>(std::move(positions));
}
std::unique_ptr<TableEdit> MakeAddFieldsEdit(std::vector<FieldDef> fields) {
    return std::make_unique<AddFieldsEdit>(std::move(fields));
}
std::unique_ptr<TableEdit> MakeRemoveFieldEdit(int index) {
    return std::make_unique<RemoveFieldEdit>(index);
}
std::unique_ptr<TableEdit> MakeRenameFieldsEdit(std::vector<std::pair<int, std::string>> renames) {
    return std::make_unique<RenameFieldsEdit>(std::move(renames));
}
std::unique_ptr<TableEdit> MakeChangeFieldTypeEdit(int index) {
    return std::make_unique<ChangeFieldTypeEdit>(index);
}

} // namespace quenda

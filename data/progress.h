// SPDX-License-Identifier: GPL-3.0-or-later
//
// Progress and cancel of long reading and writing.
//
// Every reader and writer of table files and spreadsheet files takes an
// optional ProgressFn. It is called now and then (a few hundred times in a
// whole file at most, never per cell) with the records done so far and the
// total (0 while the total is not known, as in a CSV file before its end). It
// returns false to cancel: the reader or writer then throws
// OperationCancelled and changes nothing. A reader has not touched any table
// but the one it was building; a writer removes its temporary file, so the
// file that was there before (if any) is intact and no half-written file is
// left. The desktop application shows the calls in a progress dialog; the
// command line passes none.
#pragma once

#include "data/file_error.h"

#include <algorithm>
#include <functional>

namespace quenda {

using ProgressFn = std::function<bool(long long done, long long total)>;

// Thrown when a ProgressFn asked to stop. A TableFileError, so code that
// shows read and write errors shows it too; the desktop application catches
// it first and shows nothing (the user asked for it).
class OperationCancelled : public TableFileError {
public:
    OperationCancelled() : TableFileError("operação cancelada pelo usuário") {}
};

// Calls a ProgressFn only when the count has moved by at least 1/256 of the
// total (or 16384 records while the total is unknown), so callers may call
// Update once per record.
class ProgressReporter {
public:
    ProgressReporter(const ProgressFn& fn, long long total) : fn_(fn), total_(total) { Report(0); }

    void SetTotal(long long total) { total_ = total; }

    // Throws OperationCancelled when the function asks to stop.
    void Update(long long done) {
        if (fn_ && done >= next_) Report(done);
    }
    // The last call, with everything done: `done` of `done` (a total that
    // was only an estimate gives way). It may still cancel.
    void Finish(long long done) {
        total_ = done;
        Report(done);
    }

private:
    void Report(long long done) {
        if (!fn_) return;
        if (!fn_(done, total_)) throw OperationCancelled();
        const long long step = total_ > 0 ? std::max<long long>(total_ / 256, 1) : 16384;
        next_ = done + step;
    }

    const ProgressFn& fn_;
    long long total_;
    long long next_ = 0;
};

} // namespace quenda

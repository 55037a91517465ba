// SPDX-License-Identifier: GPL-3.0-or-later
//
// The chart writer quenda-cli loads at run time (see chart/CMakeLists.txt).
// Both sides are built together, so the result is passed as it is.
#include "chart/kernel_chart.h"
#include "chart/result_chart_view.h"

#include <string>
#include <vector>

extern "C" __attribute__((visibility("default"))) bool
quenda_write_kernel_chart(const quenda::KernelResult* result, const char* path,
                          std::string* error) {
    QString message;
    const bool ok = quenda::WriteKernelChartFile(*result, QString::fromUtf8(path), &message);
    if (!ok && error) *error = message.toStdString();
    return ok;
}

extern "C" __attribute__((visibility("default"))) bool
quenda_write_result_charts(const std::vector<quenda::ResultChart>* charts, const char* folder,
                           const char* format, std::vector<std::string>* written,
                           std::string* error) {
    return quenda::WriteResultChartFiles(*charts, folder, format, *written, *error);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "cli/run_handlers.h"

#ifdef QUENDA_WITH_CHARTS
#include "chart/kernel_chart.h"
#endif

#include <iostream>

int main(int argc, char** argv) {
#ifdef QUENDA_WITH_CHARTS
    // Charts are drawn offscreen, with Qt loaded only by the commands that
    // write one.
    quenda::cli::SetKernelChartWriter(
        [](const quenda::KernelResult& r, const std::string& path, std::string& error) {
            QString message;
            const bool ok = quenda::WriteKernelChartFile(r, QString::fromStdString(path), &message);
            if (!ok) error = message.toStdString();
            return ok;
        });
#endif
    return quenda::cli::Main(argc, argv, std::cin, std::cout, std::cerr);
}

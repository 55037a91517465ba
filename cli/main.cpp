// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "cli/result_charts_output.h"
#include "cli/run_handlers.h"

#include <iostream>

#ifdef QUENDA_WITH_CHARTS
#include <dlfcn.h>

#include <filesystem>

namespace {

// Charts are drawn by a module beside the program, loaded (with Qt) only
// when a command writes one. Returns the module's function `name`, or
// nullptr with the reason in `error`.
void* ChartModuleFunction(const char* name, std::string& error) {
    // The module handle is kept for the life of the process; while loading fails, each call tries
    // again and refreshes `error`.
    static void* handle = nullptr;
    if (!handle) {
        std::error_code ec;
        // The module is looked for beside the running executable, named by this Linux link; if it
        // cannot be read, the name is taken relative to the current directory.
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        const auto module =
            (ec ? std::filesystem::path(".") : exe.parent_path()) / "quenda_cli_chart.so";
        // RTLD_NOW resolves all of the module's symbols at load, so a missing dependency fails
        // here; RTLD_LOCAL keeps them out of the resolution of later loads.
        handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            error = "não foi possível carregar o módulo de gráficos: " +
                    std::string(why ? why : module.string());
            return nullptr;
        }
    }
    void* f = dlsym(handle, name);
    if (!f) error = std::string("módulo de gráficos inválido: falta ") + name;
    return f;
}

bool WriteKernelChart(const quenda::KernelResult& r, const std::string& path, std::string& error) {
    using Writer = bool (*)(const quenda::KernelResult*, const char*, std::string*);
    static Writer writer = nullptr;
    // Only a found function is cached; the pointer is cast from dlsym's void*, so the signature
    // here must match the module's exported function.
    if (!writer)
        writer = reinterpret_cast<Writer>(ChartModuleFunction("quenda_write_kernel_chart", error));
    return writer && writer(&r, path.c_str(), &error);
}

bool WriteResultCharts(const std::vector<quenda::ResultChart>& charts, const std::string& folder,
                       const std::string& format, std::vector<std::string>& written,
                       std::string& error) {
    using Writer = bool (*)(const std::vector<quenda::ResultChart>*, const char*, const char*,
                            std::vector<std::string>*, std::string*);
    static Writer writer = nullptr;
    if (!writer)
        writer = reinterpret_cast<Writer>(ChartModuleFunction("quenda_write_result_charts", error));
    return writer && writer(&charts, folder.c_str(), format.c_str(), &written, &error);
}

} // namespace
#endif

int main(int argc, char** argv) {
#ifdef QUENDA_WITH_CHARTS
    // Registered before Main so `run` can draw; without charts nothing is registered and "charts"
    // is refused.
    quenda::cli::SetKernelChartWriter(&WriteKernelChart);
    quenda::cli::SetResultChartsWriter(&WriteResultCharts);
#endif
    return quenda::cli::Main(argc, argv, std::cin, std::cout, std::cerr);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "cli/run_handlers.h"

#include <iostream>

#ifdef QUENDA_WITH_CHARTS
#include <dlfcn.h>

#include <filesystem>

namespace {

// Charts are drawn by a module beside the program, loaded (with Qt) only
// when a command writes one.
bool WriteKernelChart(const quenda::KernelResult& r, const std::string& path, std::string& error) {
    using Writer = bool (*)(const quenda::KernelResult*, const char*, std::string*);
    static Writer writer = nullptr;
    if (!writer) {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        const auto module =
            (ec ? std::filesystem::path(".") : exe.parent_path()) / "quenda_cli_chart.so";
        void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            error = "não foi possível carregar o módulo de gráficos: " +
                    std::string(why ? why : module.string());
            return false;
        }
        writer = reinterpret_cast<Writer>(dlsym(handle, "quenda_write_kernel_chart"));
        if (!writer) {
            error = "módulo de gráficos inválido: " + module.string();
            return false;
        }
    }
    return writer(&r, path.c_str(), &error);
}

} // namespace
#endif

int main(int argc, char** argv) {
#ifdef QUENDA_WITH_CHARTS
    quenda::cli::SetKernelChartWriter(&WriteKernelChart);
#endif
    return quenda::cli::Main(argc, argv, std::cin, std::cout, std::cerr);
}

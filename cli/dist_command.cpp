// SPDX-License-Identifier: GPL-3.0-or-later
//
// quenda-cli dist NAME ARG...     evaluate one distribution function
// quenda-cli dist --batch         one "NAME ARG..." per line of standard input
//
// NAME is the function's name as in core/distributions.h; the arguments come
// in the function's order without its fault output. The result is printed
// with 17 significant digits, followed by " fault=N" when the function has a
// fault output and N is not 0. An unknown name or a malformed argument is an
// error (exit status 2); in batch mode its line of output says so and the
// remaining lines are still evaluated.
#include "cli/commands.h"

#include "core/distribution_catalog.h"
#include "core/text.h"

#include <cmath>
#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace quenda::cli {

namespace {

struct Evaluation {
    std::string output; // the result line, without line end
    std::string error;  // empty on success
};

std::string formatResult(long double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Lg", v);
    return buf;
}

std::string usage(const DistributionEntry& e) {
    std::string s(e.name);
    for (int i = 0; i < e.arity; ++i) {
        s += ' ';
        s += e.argNames[static_cast<size_t>(i)];
    }
    return s;
}

Evaluation evaluate(const std::vector<std::string>& words) {
    Evaluation r;
    if (words.empty()) {
        r.error = "falta o nome da função";
        return r;
    }
    const DistributionEntry* entry = FindDistribution(words[0]);
    if (entry == nullptr) {
        r.error = "função desconhecida: " + words[0];
        return r;
    }
    const int given = static_cast<int>(words.size()) - 1;
    if (given != entry->arity) {
        r.error = std::string(entry->name) + " espera " + std::to_string(entry->arity) +
                  " argumento" + (entry->arity == 1 ? "" : "s") + " (" + usage(*entry) +
                  "), recebeu " + std::to_string(given);
        return r;
    }
    long double args[3] = {0, 0, 0};
    for (int i = 0; i < entry->arity; ++i) {
        const auto idx = static_cast<size_t>(i);
        const std::string& text = words[idx + 1];
        if (entry->kinds[idx] == ArgKind::Integer) {
            const auto v = ParseInt(text);
            if (!v) {
                r.error = "argumento inválido para " + std::string(entry->argNames[idx]) + " de " +
                          std::string(entry->name) + ": '" + text +
                          "' (esperado um número inteiro)";
                return r;
            }
            args[i] = *v;
        } else {
            const auto v = ParseReal(text);
            if (!v) {
                r.error = "argumento inválido para " + std::string(entry->argNames[idx]) + " de " +
                          std::string(entry->name) + ": '" + text +
                          "' (esperado um número, com '.' decimal)";
                return r;
            }
            args[i] = *v;
        }
    }
    int fault = 0;
    const long double value = entry->evaluate(args, fault);
    r.output = formatResult(value);
    if (entry->hasFault && fault != 0) r.output += " fault=" + std::to_string(fault);
    return r;
}

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

} // namespace

int Dist(const std::vector<std::string>& args, bool batch, std::istream& in, std::ostream& out,
         std::ostream& err) {
    if (!batch) {
        const Evaluation r = evaluate(args);
        if (!r.error.empty()) {
            err << "quenda-cli dist: " << r.error << '\n';
            return 2;
        }
        out << r.output << '\n';
        return 0;
    }
    if (!args.empty()) {
        err << "quenda-cli dist: --batch lê as funções da entrada padrão e não aceita argumentos\n";
        return 2;
    }
    int status = 0;
    std::string line;
    long lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const auto words = splitWords(line);
        if (words.empty()) { // a blank line keeps its place in the output
            out << '\n';
            continue;
        }
        const Evaluation r = evaluate(words);
        if (!r.error.empty()) {
            out << "erro: " << r.error << '\n';
            err << "quenda-cli dist: linha " << lineNo << ": " << r.error << '\n';
            status = 2;
            continue;
        }
        out << r.output << '\n';
    }
    return status;
}

} // namespace quenda::cli

// SPDX-License-Identifier: GPL-3.0-or-later
//
// Experimental plans: the randomized layout of an experiment and its field
// book.
//
// Three designs:
//   - completely randomized (DIC): the N = r * T plots (T treatment
//     combinations, r repetitions) in a uniformly random order;
//   - randomized blocks (DBC): each block holds every treatment once, in a
//     uniformly random order within the block;
//   - either one split into subplots: the whole-plot factors' combinations
//     are assigned to whole plots as above (over the experiment or within the
//     block), and the subplot factors' combinations are shuffled within each
//     whole plot, which keeps its subplots together as consecutive plots;
//   - square and rectangular lattices (v = k * s treatments, r replicates of
//     s blocks of k plots): in a square, replicate 1 takes the rows of the
//     k x k layout, replicate 2 its columns, further replicates the letters of Latin
//     squares (Yates 1936; Cochran & Cox 1957, ch. 10). When k is a prime or
//     a prime power the squares come from GF(k) (galois_field.h) and the
//     first k + 1 replicates form a balanced lattice: every pair of
//     treatments meets in exactly one block. Other k use cyclic squares,
//     which stay orthogonal only for the first p + 1 replicates (p the
//     smallest prime factor of k); rectangular lattices (k < s) shift the
//     columns cyclically and stay orthogonal while no replicate step d and
//     column step e have d * e = 0 (mod s). The plan warns when replicates
//     beyond those are asked for. Only the treatment labels of a lattice are
//     randomized (one uniform permutation); blocks and positions keep their
//     order.
// Every shuffle is the Fisher-Yates shuffle (Knuth, TAOCP vol. 2, 3.4.2,
// algorithm P), drawing from the process generator (core/random.h), so each
// order is equally likely.
//
// Use: fill PlanOptions; check it with CheckFactorialCounts /
// CheckLatticeCounts (the first dialog) and CheckFactors (the factors), or
// with ValidatePlan for the whole; RunPlan draws the plan into a data table
// (records in field order, one per plot); RenderFieldBook writes the field
// book for the file the plan is saved to.
#pragma once

#include "core/prompter.h"
#include "data/data_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

enum class PlanDesign { CompletelyRandomized, RandomizedBlocks, Lattice };

struct PlanFactor {
    std::string name;
    int levels = 0;
};

// Largest plan: its field book is already some 3300 printed pages.
inline constexpr long long kMaxPlanPlots = 100000;
inline constexpr int kMaxPlanFactors = 7;

struct PlanOptions {
    PlanDesign design = PlanDesign::RandomizedBlocks;
    int replicates = 2; // repetitions (DIC), blocks (DBC) or lattice replicates
    std::vector<PlanFactor> wholePlotFactors; // DIC and DBC
    std::vector<PlanFactor> subplotFactors;   // DIC and DBC; empty without split
    int blocks = 0;                           // lattices: s, blocks per replicate
    int blockSize = 0;                        // lattices: k, plots per block
    int firstPlot = 1;
    // Loaded into the process generator right before the first draw; empty
    // keeps the generator as it stands (seeded from the clock).
    std::optional<std::uint32_t> seed;
};

struct PlanMessage {
    MessageKind kind = MessageKind::Error; // Error blocks the plan; Warning informs
    std::string text;
};
bool HasError(const std::vector<PlanMessage>& messages);
// Shows each message through the prompter, in order.
void ShowPlanMessages(const std::vector<PlanMessage>& messages, Prompter& prompter);

// ---- the entries of the dialogs, as typed
struct FactorialEntries {
    std::string replicates = "2", wholePlotFactors = "1", subplotFactors = "0", firstPlot = "1",
                seed;
};
struct LatticeEntries {
    std::string replicates = "2", blocks, blockSize, firstPlot = "1", seed;
};
// Read the entries into `options` (the counts, the first plot, the seed) and
// return the messages of every check that fails, in the order they are shown.
std::vector<PlanMessage> ReadFactorialEntries(const FactorialEntries& entries, PlanOptions& options,
                                              int& wholePlotFactors, int& subplotFactors);
std::vector<PlanMessage> ReadLatticeEntries(const LatticeEntries& entries, PlanOptions& options);

// ---- checks on numbers
std::vector<PlanMessage> CheckFactorialCounts(int replicates, int wholePlotFactors,
                                              int subplotFactors);
std::vector<PlanMessage> CheckLatticeCounts(int replicates, int blocks, int blockSize);
// The factors of a DIC or DBC: each named and with at least 2 levels; names
// are converted to upper case (ASCII letters) in `options`; no two equal and
// none equal to a fixed field of the plan; the plan within kMaxPlanPlots.
std::vector<PlanMessage> CheckFactors(PlanOptions& options);
// Everything above for a whole options struct (the command line).
std::vector<PlanMessage> ValidatePlan(PlanOptions& options);

// ---- the plan
struct PlanResult {
    PlanDesign design = PlanDesign::RandomizedBlocks;
    DataTable table;        // "Parcelas", "Repetições"/"Blocos", factors or "Tratamentos"
    std::uint32_t seed = 0; // the generator's state before the first draw
    std::vector<PlanMessage> warnings; // shown while the plan was drawn
};

// Draws the plan of valid options (see ValidatePlan; throws
// std::invalid_argument otherwise). Lattice warnings about orthogonality go
// to the prompter and into the result.
PlanResult RunPlan(const PlanOptions& options, Prompter& prompter);

// The field book (CRLF line ends), for the plan saved as `fileName`.
std::string RenderFieldBook(const PlanResult& plan, const std::string& fileName);

// ---- lattice building blocks (exposed for tests)
struct LatticePlot {
    int replicate = 0, block = 0, position = 0, treatment = 0; // all from 1
};
// The unrandomized lattice, in record order (replicate, block, position).
std::vector<LatticePlot> BuildLatticeBase(int replicates, int blocks, int blockSize);
// Warnings about replicates that are not orthogonal, for valid counts.
std::vector<PlanMessage> LatticeOrthogonalityWarnings(int replicates, int blocks, int blockSize);

// Messages shared with the front ends.
inline constexpr const char* kPlanTooLarge = "Erro: o plano teria mais de 100000 parcelas";

} // namespace quenda

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/random.h"
#include "plans/experimental_plans.h"
#include "plans/galois_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace quenda {
namespace {

// ------------------------------------------------------------ GF(p^q)

TEST(GaloisField, IsAFieldWithAPrimitiveElement) {
    // The orders are primes and prime powers up to 256 (2^8, 3^5, 5^3, 7^2, 11^2), so both prime
    // fields and extension fields are built.
    for (int n : {2, 3, 4, 5, 7, 8, 9, 16, 25, 27, 32, 49, 64, 81, 121, 125, 128, 243, 256}) {
        SCOPED_TRACE(n);
        const GaloisField f(n);
        // The primitive element has order n - 1: its powers are the n - 1
        // non-zero elements, each once.
        std::set<int> powers;
        for (int e = 0; e < n - 1; ++e)
            powers.insert(f.PowerOfPrimitive(e));
        EXPECT_EQ(static_cast<int>(powers.size()), n - 1);
        EXPECT_EQ(powers.count(0), 0u);
        // Every non-zero element must have an inverse that multiplies back to 1; zero is skipped
        // because it has none.
        for (int a = 1; a < n; ++a)
            EXPECT_EQ(f.Multiply(a, f.Inverse(a)), 1) << a;
        // Distributivity ties the digit-wise addition to the multiplication
        // tables; with x times x reduced by a wrong polynomial it fails.
        const int step = n > 32 ? 7 : 1;
        // Above 32 elements only every seventh value is tried: for n = 256 that is 0, 7, ..., 252,
        // or 37 values, so 37^3 = 50653 triples instead of about 16.8 million. ASSERT stops at the
        // first failing triple, so a broken table gives one message rather than thousands.
        for (int a = 0; a < n; a += step)
            for (int b = 0; b < n; b += step)
                for (int c = 0; c < n; c += step)
                    ASSERT_EQ(f.Multiply(a, f.Add(b, c)), f.Add(f.Multiply(a, b), f.Multiply(a, c)))
                        << a << " " << b << " " << c;
    }
}

TEST(GaloisField, KnownSmallFieldsAndRefusals) {
    // GF(4) = Z_2[x] / (x^2 + x + 1), elements 0, 1, x = 2, x + 1 = 3:
    // x * x = x + 1, x * (x + 1) = 1, (x + 1)^2 = x (Lidl & Niederreiter,
    // "Finite fields", example 1.62).
    const GaloisField f4(4);
    EXPECT_EQ(f4.Multiply(2, 2), 3);
    EXPECT_EQ(f4.Multiply(2, 3), 1);
    EXPECT_EQ(f4.Multiply(3, 3), 2);
    // Addition works digit by digit modulo 2, so 2 (x) plus 3 (x + 1) leaves 1.
    EXPECT_EQ(f4.Add(2, 3), 1);
    // Z_7: the smallest primitive root of 7 is 3 (OEIS A001918).
    EXPECT_EQ(GaloisField(7).Primitive(), 3);
    // The powers of 2 modulo 11 are 2, 4, 8, 5, 10, 9, 7, 3, 6, 1, which covers all ten non-zero
    // residues.
    EXPECT_EQ(GaloisField(11).Primitive(), 2);
    // Orders that are not prime powers (6, 10, 12, 100) and values below 2 must make the
    // constructor throw std::invalid_argument.
    for (int n : {0, 1, 6, 10, 12, 100})
        EXPECT_THROW(GaloisField{n}, std::invalid_argument) << n;
}

// ------------------------------------------------------------ lattices

using Blocks = std::vector<std::vector<int>>; // one replicate: blocks in order

// Regroups a flat list of plots into replicates of s blocks, keeping treatments in plot order
// within each block. A replicate is opened whenever a plot's 1-based replicate number exceeds the
// count opened so far, so replicate numbers must rise by at most one at a time and block numbers
// must lie in 1 ... s.
std::vector<Blocks> Replicates(const std::vector<LatticePlot>& plots, int s) {
    std::vector<Blocks> reps;
    for (const auto& p : plots) {
        if (p.replicate > static_cast<int>(reps.size()))
            reps.emplace_back(static_cast<std::size_t>(s));
        // The 1-based replicate and block numbers of LatticePlot are turned into 0-based indices
        // here.
        reps[static_cast<std::size_t>(p.replicate - 1)][static_cast<std::size_t>(p.block - 1)]
            .push_back(p.treatment);
    }
    return reps;
}

// How many blocks of the replicates [0, upTo) each pair of treatments shares.
std::map<std::pair<int, int>, int> Concurrences(const std::vector<Blocks>& reps, std::size_t upTo) {
    // Each unordered pair is keyed as (smaller, larger), so a meeting of 5 and 2 counts under (2,
    // 5). Pairs that never share a block are absent from the map rather than stored as zero.
    std::map<std::pair<int, int>, int> meet;
    // upTo is clamped to the number of replicates, so passing reps.size() or more counts all of
    // them.
    for (std::size_t r = 0; r < upTo && r < reps.size(); ++r)
        for (const auto& block : reps[r])
            for (std::size_t a = 0; a < block.size(); ++a)
                for (std::size_t b = a + 1; b < block.size(); ++b)
                    ++meet[{std::min(block[a], block[b]), std::max(block[a], block[b])}];
    return meet;
}

// Returns 0 when no pair shares a block, for example with upTo = 0. A result of 1 means no pair
// meets twice in the replicates counted, which is how these tests judge orthogonality.
int MaxConcurrence(const std::vector<Blocks>& reps, std::size_t upTo) {
    int m = 0;
    for (const auto& [pair, n] : Concurrences(reps, upTo))
        m = std::max(m, n);
    return m;
}

// Each replicate must partition the treatments 1 ... v. Its blocks are concatenated and sorted and
// must equal 1, 2, ..., v exactly, which catches both a missing and a duplicated treatment.
void ExpectEveryTreatmentOncePerReplicate(const std::vector<Blocks>& reps, int v) {
    for (std::size_t r = 0; r < reps.size(); ++r) {
        std::vector<int> all;
        for (const auto& b : reps[r])
            all.insert(all.end(), b.begin(), b.end());
        std::sort(all.begin(), all.end());
        std::vector<int> expected(static_cast<std::size_t>(v));
        for (int t = 0; t < v; ++t)
            expected[static_cast<std::size_t>(t)] = t + 1;
        EXPECT_EQ(all, expected) << "replicate " << r + 1;
    }
}

TEST(LatticeBase, ThreeByThreeAndRectangularLayouts) {
    // The 3 x 3 balanced lattice (Cochran & Cox 1957, plan 10.1, with the
    // treatments numbered by rows of the square) and the cyclic rectangular
    // 3 x 4 arrangement, worked out by hand from the square's rows, columns
    // and the Latin squares a + b and 2a + b over Z_3.
    const std::vector<Blocks> square{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
                                     {{1, 4, 7}, {2, 5, 8}, {3, 6, 9}},
                                     {{1, 6, 8}, {2, 4, 9}, {3, 5, 7}},
                                     {{1, 5, 9}, {2, 6, 7}, {3, 4, 8}}};
    // Blocks are compared element by element, so this pins both which treatments share a block and
    // their order inside it.
    EXPECT_EQ(Replicates(BuildLatticeBase(4, 3, 3), 3), square);
    const std::vector<Blocks> rectangular{{{1, 5, 9}, {2, 6, 10}, {3, 7, 11}, {4, 8, 12}},
                                          {{1, 6, 11}, {2, 7, 12}, {3, 8, 9}, {4, 5, 10}},
                                          {{1, 7, 9}, {2, 8, 10}, {3, 5, 11}, {4, 6, 12}}};
    // Treatments 1 and 9 share a block in both the first and the third replicate. This layout
    // therefore stays orthogonal for only two replicates, as the rectangular case {3, 4, 3} in the
    // next test expects.
    EXPECT_EQ(Replicates(BuildLatticeBase(3, 4, 3), 4), rectangular);
    // Beyond k + 1 replicates the squares come round again: replicate 5
    // repeats replicate 3.
    const auto five = Replicates(BuildLatticeBase(5, 3, 3), 3);
    // Indices are 0-based: five[4] is replicate 5 and square[2] is replicate 3.
    EXPECT_EQ(five[4], square[2]);
}

TEST(LatticeBase, PrimePowersGiveBalancedLattices) {
    // With k + 1 replicates every pair of the k^2 treatments shares exactly
    // one block: k^2 (k^2 - 1) / 2 pairs, each once.
    for (int k : {2, 3, 4, 5, 7, 8, 9, 11, 16, 25}) {
        SCOPED_TRACE(k);
        // Passing s = k to Replicates reads k blocks of k treatments per replicate.
        const auto reps = Replicates(BuildLatticeBase(k + 1, k, k), k);
        ExpectEveryTreatmentOncePerReplicate(reps, k * k);
        const auto meet = Concurrences(reps, reps.size());
        // For k = 3 there are 9 treatments and 9 * 8 / 2 = 36 pairs. The 4 replicates of 3 blocks
        // each hold 3 pairs per block, giving 36 meetings, so every pair meets once and no pair
        // meets twice.
        EXPECT_EQ(static_cast<long long>(meet.size()), 1LL * k * k * (k * k - 1) / 2);
        EXPECT_EQ(MaxConcurrence(reps, reps.size()), 1);
        // A prime-power square with exactly k + 1 replicates must produce no warning at all.
        EXPECT_TRUE(LatticeOrthogonalityWarnings(k + 1, k, k).empty());
    }
}

TEST(LatticeBase, OtherLayoutsWarnWhenReplicatesStopBeingOrthogonal) {
    // k, s, replicates, the warnings' first words, and the replicates that stay
    // orthogonal: for squares the smallest prime factor of k plus one; for
    // rectangles the first d with s / gcd(d, s) <= k - 1.
    struct Case {
        int k, s, replicates;
        std::vector<std::string> warningStarts;
        // The number of leading replicates in which no pair meets twice.
        int orthogonal;
    };
    // This is the shared prefix of the rectangular warning; each case appends its orthogonal
    // count, such as "2 repetições".
    const std::string rectangle = "Aviso: neste látice retangular só as primeiras ";
    // Worked values: k = 6 has smallest prime factor 2, giving 3 orthogonal replicates, and k = 15
    // has 3, giving 4. For the rectangle k = 3, s = 4, d = 1 gives 4 > 2 and d = 2 gives 4 / 2 = 2
    // <= 2, so 2. For k = 4, s = 5, only d = 5 brings 5 / 5 = 1 under 3, so 5.
    const std::vector<Case> cases{
        {6, 6, 3, {}, 3},
        {6, 6, 4, {"Aviso: Devido as dificuldades", "Aviso: Devido as propriedade"}, 3},
        {10,
         10,
         4,
         {"Aviso: Devido as propriedade dos Campos de Galois, a\nobtenção de mais de 3 "
          "repetições ortogonais em látice 10x10"},
         3},
        {12, 12, 4, {"Aviso: Devido as dificuldades"}, 3},
        {15, 15, 4, {}, 4},
        {15, 15, 5, {"Aviso: no látice 15x15 só as primeiras 4 repetições"}, 4},
        {3, 4, 2, {}, 2},
        {3, 4, 3, {rectangle + "2 repetições"}, 2},
        {4, 5, 5, {}, 5},
        {4, 5, 6, {rectangle + "5 repetições"}, 5},
        {3, 6, 4, {rectangle + "3 repetições"}, 3},
    };
    for (const auto& c : cases) {
        // Packs k, s and the replicate count into one number, for example 6, 6, 4 becomes 60604.
        SCOPED_TRACE(c.k * 10000 + c.s * 100 + c.replicates);
        const auto reps = Replicates(BuildLatticeBase(c.replicates, c.s, c.k), c.s);
        ExpectEveryTreatmentOncePerReplicate(reps, c.k * c.s);
        // Only the leading orthogonal replicates are required to keep every pair to at most one
        // meeting.
        EXPECT_EQ(MaxConcurrence(reps, static_cast<std::size_t>(c.orthogonal)), 1);
        // When more replicates are drawn than stay orthogonal, some pair must meet more than once
        // over all of them, so the warning matches the layout.
        if (c.replicates > c.orthogonal) {
            EXPECT_GT(MaxConcurrence(reps, reps.size()), 1);
        }
        const auto w = LatticeOrthogonalityWarnings(c.replicates, c.s, c.k);
        // ASSERT on the count so the loop below never indexes past either vector.
        ASSERT_EQ(w.size(), c.warningStarts.size());
        for (std::size_t i = 0; i < w.size(); ++i) {
            EXPECT_EQ(w[i].kind, MessageKind::Warning);
            // rfind from position 0 matches only at the start, so this is a prefix test and the
            // warning may continue past the listed words.
            EXPECT_EQ(w[i].text.rfind(c.warningStarts[i], 0), 0u) << w[i].text;
        }
    }
}

TEST(LatticePlan, RelabelsTreatmentsByOnePermutation) {
    for (auto [k, s, nr] : {std::tuple{3, 3, 4}, {4, 4, 5}, {3, 5, 2}, {8, 8, 9}}) {
        SCOPED_TRACE(k * 100 + s * 10 + nr);
        PlanOptions o;
        o.design = PlanDesign::Lattice;
        o.replicates = nr;
        o.blocks = s;
        o.blockSize = k;
        o.firstPlot = 101;
        o.seed = 2024;
        ScriptedPrompter prompter;
        const PlanResult plan = RunPlan(o, prompter);
        const DataTable& t = plan.table;
        const auto base = BuildLatticeBase(nr, s, k);
        // The plan keeps the base's record count and record order; only the treatment column is
        // relabelled.
        ASSERT_EQ(t.RecordCount(), static_cast<int>(base.size()));
        EXPECT_EQ(t.Field(3).name, "Tratamentos");
        // Replicate 1 of the base holds 1 ... v in record order, so the
        // permutation reads off its records.
        const int v = k * s;
        // label is indexed by base treatment 1 ... v; slot 0 stays unused.
        std::vector<int> label(static_cast<std::size_t>(v + 1), 0);
        for (std::size_t i = 0; i < base.size(); ++i)
            if (base[i].replicate == 1)
                label[static_cast<std::size_t>(base[i].treatment)] =
                    static_cast<int>(t.Number(static_cast<int>(i), 3));
        // The labels read from replicate 1 must be a permutation of 1 ... v, with no label
        // repeated or missing.
        std::vector<int> sorted(label.begin() + 1, label.end());
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < v; ++i)
            EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i + 1);
        for (std::size_t i = 0; i < base.size(); ++i) {
            const int rec = static_cast<int>(i);
            // Plot numbers run consecutively from firstPlot, so record i carries 101 + i.
            EXPECT_EQ(t.Number(rec, 0), 101.0 + static_cast<double>(i));
            EXPECT_EQ(t.Number(rec, 1), base[i].replicate);
            EXPECT_EQ(t.Number(rec, 2), base[i].block);
            // Every replicate must use the relabelling read from replicate 1, so the whole base is
            // relabelled by a single permutation.
            ASSERT_EQ(t.Number(rec, 3), label[static_cast<std::size_t>(base[i].treatment)]) << i;
        }
        // The seed given in the options is reported back unchanged.
        EXPECT_EQ(plan.seed, 2024u);
    }
}

// ------------------------------------------------------------ checks

std::vector<std::string> Texts(const std::vector<PlanMessage>& messages) {
    // Keeps only the texts, in order, so cases can compare messages exactly; whether any message
    // is an error is checked separately through HasError.
    std::vector<std::string> out;
    for (const auto& m : messages)
        out.push_back(m.text);
    return out;
}

TEST(PlanChecks, LatticeEntries) {
    struct Case {
        LatticeEntries entries;
        std::vector<std::string> messages;
        bool error;
    };
    const std::string notSquare = "Aviso: isso não é látice quadrado - v=k*k";
    const std::string repeated = "Aviso: arranjos básicos originais podem estar sendo repetidos";
    // Entries are replicates, s, k, first plot and seed, as the messages show. Messages
    // accumulate, mixing errors and warnings. Five replicates with k = 3 exceed k + 1 = 4 and only
    // warn of repeated arrangements. With k = 1 the limit is 2, so three replicates warn as well.
    const std::vector<Case> cases{
        {{"2", "3", "3", "1", ""}, {}, false},
        {{"3", "1", "1", "1", ""},
         {"Erro: k deve ser maior igual a 2", "Erro: s deve ser maior igual a 2", repeated},
         true},
        {{"3", "4", "3", "1", ""}, {notSquare}, false},
        {{"2", "3", "4", "1", ""},
         {notSquare,
          "Erro: o tamanho dos blocos (k) não pode ser maior que o número de blocos (s)"},
         true},
        {{"5", "3", "3", "1", ""}, {repeated}, false},
        {{"x", "3", "", "1", ""},
         {"Número de repetições inválido",
          "Número de blocs (s) ou tamanho de blocos (k) inválidos"},
         true},
        {{"0", "3", "3", "1", ""}, {"Número de repetições deve ser maior que 0"}, true},
        {{"2", "3", "3", "1.5", "-1"},
         {"Número da parcela inicial inválido",
          "Semente inválida: use um número inteiro de 0 a 4294967295"},
         true},
        {{"2", "224", "224", "1", ""}, {kPlanTooLarge}, true},
        {{"2", "50000", "50000", "1", ""}, {kPlanTooLarge}, true}, // k * s overflows 32 bits
    };
    for (const auto& c : cases) {
        PlanOptions o;
        const auto m = ReadLatticeEntries(c.entries, o);
        // On failure the message names the case by its replicate and block entries.
        EXPECT_EQ(Texts(m), c.messages) << c.entries.replicates << " " << c.entries.blocks;
        EXPECT_EQ(HasError(m), c.error);
    }
    PlanOptions o;
    // A first plot of -5 leaves firstPlot at 1, and the seed is read despite the surrounding
    // spaces, up to the largest 32-bit value.
    ReadLatticeEntries({"2", "3", "3", "-5", " 4294967295 "}, o);
    EXPECT_EQ(o.firstPlot, 1);
    EXPECT_EQ(o.seed, 4294967295u);
}

TEST(PlanChecks, FactorialEntriesAndFactors) {
    struct Case {
        FactorialEntries entries;
        std::vector<std::string> messages;
    };
    // Worked values: 4 whole-plot and 4 subplot factors make 8, outside 1 ... 7. The entries
    // "2,5", "a" and "1.0" are each refused, so counts and the first plot must be plain integers.
    const std::vector<Case> cases{
        {{"2", "1", "0", "1", ""}, {}},
        {{"0", "8", "-1", "1", ""},
         {"Número de repetições deve ser maior que 0",
          "Erro: Número de fatores da subparcela menor que 0"}},
        {{"2", "0", "2", "1", ""}, {"Erro: Número de fatores da parcela menor que 1"}},
        {{"2", "4", "4", "1", ""}, {"Número total de fatores deve estar entre 1 e 7"}},
        {{"2,5", "a", "0", "1.0", ""},
         {"Número de repetições inválido", "Número dos fatores (da parcela ou da sub) inválidos",
          "Número da parcela inicial inválido"}},
    };
    for (const auto& c : cases) {
        PlanOptions o;
        // nfp and nfs receive the factor counts read from the entries.
        int nfp = 0, nfs = 0;
        EXPECT_EQ(Texts(ReadFactorialEntries(c.entries, o, nfp, nfs)), c.messages)
            << c.entries.replicates << " " << c.entries.wholePlotFactors;
    }

    struct FactorCase {
        std::vector<PlanFactor> whole, sub;
        int replicates;
        std::vector<std::string> messages;
    };
    // Names are compared without regard to case, so "dose" clashes with "DOSE" and "BlOcOs"
    // matches the Blocos field. 100 * 100 * 11 levels with 1 replicate make 110000 plots, over the
    // 100000 limit. The last case's product is far too large for 32 bits and yields kPlanTooLarge
    // instead.
    const std::vector<FactorCase> factorCases{
        {{{"dose", 3}}, {{"Época", 2}}, 4, {}},
        {{{"dose", 3}, {"DOSE", 2}}, {}, 2, {"Nomes repetidos dos fatores"}},
        {{{"parcelas", 3}},
         {{"repetições", 2}, {"BlOcOs", 2}},
         2,
         {"O nome do fator PARCELAS é o de um campo do plano (Parcelas, Repetições ou Blocos)",
          "O nome do fator REPETIçõES é o de um campo do plano (Parcelas, Repetições ou Blocos)",
          "O nome do fator BLOCOS é o de um campo do plano (Parcelas, Repetições ou Blocos)"}},
        {{{"A", 1}},
         {{" ", 2}},
         2,
         {"Fator 1: o nome é obrigatório e o número de níveis deve ser maior que 1",
          "Fator 2: o nome é obrigatório e o número de níveis deve ser maior que 1"}},
        {{{"A", 100}, {"B", 100}}, {{"C", 11}}, 1, {"Erro: o plano teria mais de 100000 parcelas"}},
        {{{"A", 1000000}, {"B", 1000000}, {"C", 1000000}}, {}, 2000000000, {kPlanTooLarge}},
    };
    for (auto c : factorCases) {
        PlanOptions o;
        o.replicates = c.replicates;
        o.wholePlotFactors = c.whole;
        o.subplotFactors = c.sub;
        EXPECT_EQ(Texts(CheckFactors(o)), c.messages) << c.whole[0].name;
    }
    PlanOptions o;
    o.wholePlotFactors = {{"dose", 3}};
    o.subplotFactors = {{"época", 2}};
    EXPECT_TRUE(CheckFactors(o).empty());
    // CheckFactors rewrites the names in upper case and only ASCII letters change, so "época"
    // becomes "éPOCA".
    EXPECT_EQ(o.wholePlotFactors[0].name, "DOSE");
    EXPECT_EQ(o.subplotFactors[0].name, "éPOCA");
}

// ------------------------------------------------------ DIC and DBC plans

struct FactorialCase {
    PlanDesign design;
    int replicates;
    // Level counts per factor, in order; Draw names them A, B, ... with whole-plot factors first.
    std::vector<int> whole, sub;
    int firstPlot;
};

// Builds the options for a case and runs the plan with a scripted prompter. The single-letter
// names array holds seven entries, so a case may have at most seven factors in all.
PlanResult Draw(const FactorialCase& c, std::uint32_t seed) {
    PlanOptions o;
    o.design = c.design;
    o.replicates = c.replicates;
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G"};
    int n = 0;
    for (int l : c.whole)
        o.wholePlotFactors.push_back({names[n++], l});
    for (int l : c.sub)
        o.subplotFactors.push_back({names[n++], l});
    o.firstPlot = c.firstPlot;
    o.seed = seed;
    ScriptedPrompter prompter;
    return RunPlan(o, prompter);
}

TEST(FactorialPlan, KeepsTheStructureOfTheDesign) {
    const std::vector<FactorialCase> cases{
        {PlanDesign::RandomizedBlocks, 2, {3}, {}, 1},
        {PlanDesign::CompletelyRandomized, 2, {3}, {}, 1},
        {PlanDesign::RandomizedBlocks, 3, {2}, {3}, 101},
        {PlanDesign::CompletelyRandomized, 3, {2, 2}, {3}, 7},
        {PlanDesign::RandomizedBlocks, 4, {2, 3}, {2, 2}, 1},
        {PlanDesign::CompletelyRandomized, 2, {2}, {2, 2, 2}, 0},
    };
    for (const auto& c : cases) {
        for (std::uint32_t seed : {1u, 77u, 4000000000u}) {
            // Encodes the case index and the last digit of the seed (1, 7 or 0) into one number.
            SCOPED_TRACE(static_cast<int>(&c - cases.data()) * 10 + static_cast<int>(seed % 10));
            const DataTable t = Draw(c, seed).table;
            const bool blocks = c.design == PlanDesign::RandomizedBlocks;
            const int k = static_cast<int>(c.whole.size() + c.sub.size());
            int W = 1, S = 1;
            for (int l : c.whole)
                W *= l;
            for (int l : c.sub)
                S *= l;
            // For {RandomizedBlocks, 4, {2, 3}, {2, 2}}: W = 6, S = 4, T = 24 treatments and N =
            // 96 plots.
            const int T = W * S, N = c.replicates * T;
            ASSERT_EQ(t.RecordCount(), N);
            // The fields are the plot number, the repetition or block, then one column per factor.
            ASSERT_EQ(t.FieldCount(), k + 2);
            EXPECT_EQ(t.Field(1).name, blocks ? "Blocos" : "Repetições");
            // Every (repetition, treatment) plot appears once.
            std::set<std::vector<int>> plots;
            for (int r = 0; r < N; ++r) {
                // Plot numbers run consecutively from firstPlot, including a firstPlot of 0.
                EXPECT_EQ(t.Number(r, 0), c.firstPlot + r);
                std::vector<int> key;
                for (int f = 1; f < k + 2; ++f)
                    key.push_back(static_cast<int>(t.Number(r, f)));
                plots.insert(key);
                // Blocks stay in place: block b holds records (b-1)T ... bT-1.
                if (blocks) {
                    // With T = 3, records 0-2 are block 1 and records 3-5 are block 2, so the
                    // shuffle never moves plots between blocks.
                    EXPECT_EQ(t.Number(r, 1), r / T + 1);
                }
            }
            // N keys were inserted, so N distinct keys means no (repetition, treatment)
            // combination is repeated or missing.
            EXPECT_EQ(static_cast<int>(plots.size()), N);
            // Subplots stay together: the S records of each whole plot share
            // the repetition and the whole-plot factors.
            for (int w = 0; w < N / S; ++w)
                for (int r = w * S + 1; r < (w + 1) * S; ++r)
                    for (int f = 1; f < 2 + static_cast<int>(c.whole.size()); ++f)
                        EXPECT_EQ(t.Number(r, f), t.Number(w * S, f));
        }
    }
}

TEST(FactorialPlan, SameSeedSamePlanAndFieldBook) {
    const FactorialCase c{PlanDesign::CompletelyRandomized, 3, {2}, {3}, 1};
    const PlanResult a = Draw(c, 12345), b = Draw(c, 12345), other = Draw(c, 12346);
    // The same seed gives an identical table and identical field-book text, while the neighbouring
    // seed changes the table.
    EXPECT_EQ(a.table, b.table);
    EXPECT_EQ(RenderFieldBook(a, "p.fdt"), RenderFieldBook(b, "p.fdt"));
    EXPECT_FALSE(a.table == other.table);
    // Without a seed the plan starts from the generator's state, and that
    // state, printed as the seed, draws the same plan again.
    PlanOptions o;
    o.design = PlanDesign::Lattice;
    o.replicates = 2;
    o.blocks = o.blockSize = 4;
    // The process generator is seeded and advanced by one draw, so the unseeded run starts from a
    // fixed state that is not a freshly seeded one.
    ProcessRandom().Seed(987654321u);
    ProcessRandom().NextInt(10);
    ScriptedPrompter prompter;
    const PlanResult clock = RunPlan(o, prompter);
    // Feeding back the reported seed must reproduce the table drawn from the generator's state.
    o.seed = clock.seed;
    EXPECT_EQ(RunPlan(o, prompter).table, clock.table);
}

// Every order of a few units must be equally likely. The number of times each
// order comes up in M plans drawn with different seeds is compared with M / m
// by Pearson's chi-square with m - 1 degrees of freedom. The swap-with-any-
// position shuffle fails this badly (with 3 units some orders have
// probability 2/9 and others 1/9).
TEST(FactorialPlan, ShufflesAreUniform) {
    struct Case {
        FactorialCase plan;
        int orders;          // distinct equally likely outcomes
        double chiSquare999; // R: qchisq(0.999, orders - 1)
    };
    // A block of 4 gives 4! = 24 orders and 3 plots give 3! = 6. One block of 2 whole plots with 2
    // subplots each gives 2! * 2! * 2! = 8. A critical value of 0 means it is supplied further
    // down.
    const std::vector<Case> cases{
        {{PlanDesign::RandomizedBlocks, 1, {4}, {}, 1}, 24, 49.72823247},    // 4-unit block
        {{PlanDesign::CompletelyRandomized, 1, {3}, {}, 1}, 6, 20.51500565}, // 3 units
        {{PlanDesign::CompletelyRandomized, 2, {2}, {2}, 1}, 24 * 16, 0}, // whole plots + subplots
        {{PlanDesign::RandomizedBlocks, 1, {2}, {2}, 1}, 8, 24.32188635}, // within a block
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orders);
        // Each order is expected 500 times, for example 12000 plans for the 24 orders of a 4-unit
        // block.
        const int M = c.orders * 500;
        // Seeds in arithmetic progression fall on the lattice of the linear
        // congruential generator and their first draws are not independent
        // (chi-square 614 on 383 df for the split plot below, from the raw
        // draws alone); independent seeds come from a second generator.
        std::mt19937 seeds(20261213);
        std::map<std::vector<int>, int> counts;
        for (int i = 0; i < M; ++i) {
            const DataTable t = Draw(c.plan, static_cast<std::uint32_t>(seeds())).table;
            // The outcome is the whole table read row by row, without the plot numbers, which are
            // the same in every draw.
            std::vector<int> order;
            for (int r = 0; r < t.RecordCount(); ++r)
                for (int f = 1; f < t.FieldCount(); ++f)
                    order.push_back(static_cast<int>(t.Number(r, f)));
            ++counts[order];
        }
        // With 500 expected hits per order, a missing order means that order cannot be drawn at
        // all.
        ASSERT_EQ(static_cast<int>(counts.size()), c.orders);
        double chi = 0;
        const double expected = static_cast<double>(M) / c.orders;
        for (const auto& [order, n] : counts)
            chi += (n - expected) * (n - expected) / expected;
        // 4! whole-plot orders of 2 x 2 plots times 2^4 subplot orders:
        // 383 df, R: qchisq(0.999, 383) = 474.2547499.
        const double critical = c.chiSquare999 > 0 ? c.chiSquare999 : 474.2547499;
        // A uniform shuffle exceeds the 0.999 quantile in only 0.1% of runs.
        EXPECT_LT(chi, critical);
    }
}

// ------------------------------------------------------------ field books

std::vector<std::string> Lines(const std::string& text) {
    // Splits only on CRLF, so a bare LF stays inside a line. The last CRLF ends the last line
    // without adding an empty one, and text after it is dropped and fails the check below.
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "text must end with CRLF";
    return lines;
}

TEST(FieldBook, FactorialLayout) {
    const PlanResult plan = Draw({PlanDesign::RandomizedBlocks, 2, {3}, {}, 1}, 5);
    const auto lines = Lines(RenderFieldBook(plan, "/tmp/plano.fdt"));
    const std::string dashes(80, '-');
    const std::vector<std::string> head{
        "",
        "",
        "",
        "Arquivo: /tmp/plano.fdt",
        "Semente: 5",
        "",
        "",
        "",
        "Plantio em __/__/____  Colheita em __/__/____",
        "",
        "",
        "",
        "Codificação usada para os fatores da parcela ou da subparcela será:",
        "A: 1",
        "",
        "",
        "",
        "             Fatores                  Variáveis",
        "Parcela Bloco     1   1      2      3      4      5      6      7      8   ",
        dashes};
    // Each record takes two lines, a data line and a dash rule, so 2 blocks of 3 treatments give 6
    // records and 12 lines.
    ASSERT_GE(lines.size(), head.size() + 12);
    EXPECT_EQ(
        std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(head.size())),
        head);
    // Field 2 holds the single factor A; its first drawn level appears after the plot and block
    // numbers.
    const int a = static_cast<int>(plan.table.Number(0, 2));
    EXPECT_EQ(lines[head.size()], "      1     1     " + std::to_string(a) +
                                      " |      |      |      |      |      |      |      |      |");
    EXPECT_EQ(lines[head.size() + 1], dashes);
    EXPECT_EQ(lines.size(), head.size() + 12);

    // Seven factors leave 4 observation columns; DIC heads the column " Rep.".
    const PlanResult seven =
        Draw({PlanDesign::CompletelyRandomized, 1, {2, 2, 2}, {2, 2, 2, 2}, 1}, 5);
    const auto l7 = Lines(RenderFieldBook(seven, "x"));
    // The heading sits six lines lower than in the one-factor book, where it was at index 18.
    EXPECT_EQ(
        l7[24],
        "Parcela  Rep.     1     2     3     4     5     6     7   1      2      3      4   ");
}

TEST(FieldBook, LatticeLayoutAndPageBreaks) {
    PlanOptions o;
    o.design = PlanDesign::Lattice;
    o.replicates = 2;
    o.blocks = o.blockSize = 3;
    o.seed = 1;
    ScriptedPrompter prompter;
    const PlanResult plan = RunPlan(o, prompter);
    const auto lines = Lines(RenderFieldBook(plan, "lat.fdt"));
    const std::string dashes(80, '-');
    const std::string top = std::string(38, ' ') + "Variáveis";
    const std::string columns =
        "Parcela Repetição Blocos Tratamento    1      2      3      4      5      6   ";
    EXPECT_EQ(lines[8],
              "Plantio (implementação) em __/__/____  Colheita (resultados) em __/__/____");
    EXPECT_EQ(lines[12], top);
    EXPECT_EQ(lines[13], columns);
    EXPECT_EQ(lines[14], dashes);
    const int t1 = static_cast<int>(plan.table.Number(0, 3));
    // The first record's treatment is right-aligned under the Tratamento heading.
    EXPECT_EQ(lines[15], "      1         1      1 " + std::string(t1 >= 10 ? 8 : 9, ' ') +
                             std::to_string(t1) + " |      |      |      |      |      |      |");
    // 15 records on the first page (two lines each), then a blank pair and
    // the heading again; 18 records in all.
    const std::size_t breakAt = 15 + 2 * 15;
    EXPECT_EQ(lines[breakAt], "");
    EXPECT_EQ(lines[breakAt + 1], "");
    EXPECT_EQ(lines[breakAt + 2], top);
    EXPECT_EQ(lines[breakAt + 3], columns);
    // breakAt + 4 is the dash rule under the repeated heading, and plot 16 follows it.
    EXPECT_EQ(lines[breakAt + 5].substr(0, 8), "     16 ");
    // Three records remain after the break at two lines each: 45 + 5 + 6 = 56 lines.
    EXPECT_EQ(lines.size(), breakAt + 5 + 2 * 3);
}

} // namespace
} // namespace quenda

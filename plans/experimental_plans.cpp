// SPDX-License-Identifier: GPL-3.0-or-later
#include "plans/experimental_plans.h"

#include "core/random.h"
#include "core/report_format.h"
#include "core/text.h"
#include "plans/galois_field.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <stdexcept>

namespace quenda {

namespace {

PlanMessage Error(std::string text) {
    return {MessageKind::Error, std::move(text)};
}
PlanMessage Warning(std::string text) {
    return {MessageKind::Warning, std::move(text)};
}

// Shown for a 10 x 10 square lattice asked for more replicates than stay orthogonal. kW3 and kW4
// together cover the 6 x 6 case, and kW3 alone covers other non-prime-power sides whose smallest
// prime factor is 2.
const char* const kW2 =
    "Aviso: Devido as propriedade dos Campos de Galois, a\n"
    "obtenção de mais de 3 repetições ortogonais em látice 10x10 é impossível\n"
    "Use as primeiras 3 repetições para plano ótimo e sub-ótimo se forem consideras as demais "
    "repetições!";
const char* const kW3 =
    "Aviso: Devido as dificuldades dos Campos de Galois, os\n"
    "algoritmos para obter mais de 3 repetições ortogonais em números não primos-produtos de "
    "primos\n"
    "ou de potências de primos - não foram ainda implementados. Assim, o plano experimental é "
    "ótimo com as 3\n"
    "primeiras repetições e sub-ótimo se forem consideras as demais repetições!";
const char* const kW4 =
    "Aviso: Devido as propriedade dos Campos de Galois, a\n"
    "obtenção de mais de 3 repetições ortogonais em látice 6x6 é impossível\n"
    "Use as primeiras 3 repetições para plano ótimo e sub-ótimo se forem consideras as demais "
    "repetições!";

// Reads the seed box: empty, or a whole number 0 ... 2^32 - 1.
bool ReadSeed(const std::string& text, std::optional<std::uint32_t>& seed) {
    // An empty box, after trimming, is valid and leaves the seed empty. The seed is reset first,
    // so a rejected entry also leaves it empty.
    const std::string t = Trim(text);
    seed.reset();
    if (t.empty()) return true;
    std::uint32_t value = 0;
    // from_chars on an unsigned type accepts no sign and fails on values above 4294967295. The end
    // check rejects trailing text, so "12x", "-1" and "+5" are all refused.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size()) return false;
    seed = value;
    return true;
}

const char* const kSeedInvalid = "Semente inválida: use um número inteiro de 0 a 4294967295";
const char* const kFirstPlotInvalid = "Número da parcela inicial inválido";

// ASCII upper case; other bytes (accented letters in UTF-8) stay as typed.
std::string UpperAscii(std::string s) {
    // Bytes outside 'a'..'z' are left as they are, including every byte of a multi-byte UTF-8
    // letter, so "ação" becomes "AçãO".
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Case-insensitive comparison key for the fixed field names, which hold the
// accented letters ç and õ (two bytes each in UTF-8).
std::string FoldCase(const std::string& s) {
    // Used on both sides of a comparison. After ASCII upper case, the two lower-case accented
    // letters are swapped for their capitals, so "Repetições" and "REPETIÇÕES" give the same key.
    // Other accented letters still compare by case.
    std::string out = UpperAscii(s);
    auto replace = [&out](const std::string& from, const std::string& to) {
        // Each capital has the same byte length as its lower-case form and does not contain it, so
        // resuming the search at the replaced position moves forward and ends.
        for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at))
            out.replace(at, from.size(), to);
    };
    replace("ç", "Ç");
    replace("õ", "Õ");
    return out;
}

// Saturates at kMaxPlanPlots + 1, one past the largest plan, so any result above the cap only
// means "too large". For example, 400 * 300 gives 100001. An operand above the limit returns the
// limit at once, which keeps a * b at most about 1e10, well inside long long.
long long CappedProduct(long long a, long long b) {
    const long long limit = kMaxPlanPlots + 1;
    if (a > limit || b > limit) return limit;
    return std::min(a * b, limit);
}

// Product of the level counts, capped as above. An empty list gives 1, and a negative count counts
// as 0, which makes the whole product 0.
long long Combinations(const std::vector<PlanFactor>& factors) {
    long long n = 1;
    for (const auto& f : factors)
        n = CappedProduct(n, std::max(f.levels, 0));
    return n;
}

} // namespace

// A plan may be drawn only when this is false; warnings alone never block it.
bool HasError(const std::vector<PlanMessage>& messages) {
    return std::any_of(messages.begin(), messages.end(),
                       [](const PlanMessage& m) { return m.kind == MessageKind::Error; });
}

void ShowPlanMessages(const std::vector<PlanMessage>& messages, Prompter& prompter) {
    for (const auto& m : messages)
        prompter.Message(m.text, m.kind);
}

// ---------------------------------------------------------------- checks

std::vector<PlanMessage> CheckFactorialCounts(int replicates, int wholePlotFactors,
                                              int subplotFactors) {
    // Every check runs on its own, so several messages can come back at once.
    std::vector<PlanMessage> out;
    if (replicates <= 0) out.push_back(Error("Número de repetições deve ser maior que 0"));
    // Summed in long long so that huge counts cannot overflow int before the range test.
    const long long total = static_cast<long long>(wholePlotFactors) + subplotFactors;
    if (total < 1 || total > kMaxPlanFactors)
        out.push_back(Error("Número total de fatores deve estar entre 1 e 7"));
    if (wholePlotFactors <= 0)
        out.push_back(Error("Erro: Número de fatores da parcela menor que 1"));
    if (subplotFactors < 0)
        out.push_back(Error("Erro: Número de fatores da subparcela menor que 0"));
    return out;
}

std::vector<PlanMessage> CheckLatticeCounts(int replicates, int blocks, int blockSize) {
    std::vector<PlanMessage> out;
    if (replicates <= 0) out.push_back(Error("Número de repetições deve ser maior que 0"));
    if (blockSize != blocks) out.push_back(Warning("Aviso: isso não é látice quadrado - v=k*k"));
    if (blockSize <= 1) out.push_back(Error("Erro: k deve ser maior igual a 2"));
    if (blocks <= 1) out.push_back(Error("Erro: s deve ser maior igual a 2"));
    // Widened so that blockSize + 1 cannot overflow when blockSize is INT_MAX.
    if (static_cast<long long>(replicates) > static_cast<long long>(blockSize) + 1)
        out.push_back(Warning("Aviso: arranjos básicos originais podem estar sendo repetidos"));
    // The size checks need both counts valid. The plot-count test runs only with a positive
    // replicate count, and the nested capped products keep r * s * k from overflowing.
    if (blockSize > 1 && blocks > 1) {
        // With more plots per block than blocks, the cyclic rectangular
        // arrangement would give no plot at all.
        if (blockSize > blocks)
            out.push_back(Error("Erro: o tamanho dos blocos (k) não pode ser maior que o número "
                                "de blocos (s)"));
        else if (replicates > 0 &&
                 CappedProduct(CappedProduct(replicates, blocks), blockSize) > kMaxPlanPlots)
            out.push_back(Error(kPlanTooLarge));
    }
    return out;
}

std::vector<PlanMessage> CheckFactors(PlanOptions& options) {
    std::vector<PlanMessage> out;
    // Holds pointers into both vectors, whole-plot factors first. Neither vector is resized here,
    // so the pointers stay valid, and the i + 1 in messages numbers factors in this combined
    // order.
    std::vector<PlanFactor*> all;
    for (auto& f : options.wholePlotFactors)
        all.push_back(&f);
    for (auto& f : options.subplotFactors)
        all.push_back(&f);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Names are trimmed and upper-cased in place, so the later comparisons ignore ASCII case
        // and surrounding spaces. For example, " dose" and "Dose" both become "DOSE" and count as
        // repeated.
        all[i]->name = UpperAscii(Trim(all[i]->name));
        if (all[i]->name.empty() || all[i]->levels < 2)
            out.push_back(
                Error("Fator " + std::to_string(i + 1) +
                      ": o nome é obrigatório e o número de níveis deve ser maior que 1"));
    }
    bool repeated = false;
    // Each pair is compared once. Empty names were already reported above and are not counted as
    // repeats.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            repeated = repeated || (!all[i]->name.empty() && all[i]->name == all[j]->name);
    if (repeated) out.push_back(Error("Nomes repetidos dos fatores"));
    // Adds one message for each factor whose folded name equals a fixed column name, since those
    // names head the first columns of the drawn table.
    for (const auto* f : all)
        for (const char* fixed : {"Parcelas", "Repetições", "Blocos"})
            if (FoldCase(f->name) == FoldCase(fixed))
                out.push_back(Error("O nome do fator " + f->name +
                                    " é o de um campo do plano (Parcelas, Repetições ou Blocos)"));
    // Replicates times whole-plot combinations times subplot combinations, all capped; a negative
    // replicate count counts as 0.
    const long long plots = CappedProduct(std::max(options.replicates, 0),
                                          CappedProduct(Combinations(options.wholePlotFactors),
                                                        Combinations(options.subplotFactors)));
    if (plots > kMaxPlanPlots) out.push_back(Error(kPlanTooLarge));
    return out;
}

std::vector<PlanMessage> ValidatePlan(PlanOptions& options) {
    std::vector<PlanMessage> out;
    // In the factorial path, the factor checks run only when the counts pass, so CheckFactors
    // never sees an invalid number of factors. That path also rewrites factor names in options.
    if (options.design == PlanDesign::Lattice) {
        out = CheckLatticeCounts(options.replicates, options.blocks, options.blockSize);
    } else {
        out = CheckFactorialCounts(options.replicates,
                                   static_cast<int>(options.wholePlotFactors.size()),
                                   static_cast<int>(options.subplotFactors.size()));
        if (!HasError(out)) {
            auto more = CheckFactors(options);
            out.insert(out.end(), more.begin(), more.end());
        }
    }
    return out;
}

// ------------------------------------------------------- dialog entries

std::vector<PlanMessage> ReadFactorialEntries(const FactorialEntries& entries, PlanOptions& options,
                                              int& wholePlotFactors, int& subplotFactors) {
    std::vector<PlanMessage> out;
    const auto nr = ParseInt(entries.replicates);
    const auto nfp = ParseInt(entries.wholePlotFactors);
    const auto nfs = ParseInt(entries.subplotFactors);
    const auto np = ParseInt(entries.firstPlot);
    // An entry ParseInt cannot read gives the invalid message. A readable but non-positive count
    // gives the range message instead.
    if (!nr)
        out.push_back(Error("Número de repetições inválido"));
    else if (*nr <= 0)
        out.push_back(Error("Número de repetições deve ser maior que 0"));
    if (!nfp || !nfs) {
        out.push_back(Error("Número dos fatores (da parcela ou da sub) inválidos"));
    } else {
        // Checked with one replicate so that the replicate message, already handled above, is not
        // added twice.
        for (auto& m : CheckFactorialCounts(1, *nfp, *nfs))
            out.push_back(std::move(m));
    }
    if (!np) out.push_back(Error(kFirstPlotInvalid));
    if (!ReadSeed(entries.seed, options.seed)) out.push_back(Error(kSeedInvalid));
    // Each value that parsed is stored, even when other checks fail.
    if (nr) options.replicates = *nr;
    if (nfp) wholePlotFactors = *nfp;
    if (nfs) subplotFactors = *nfs;
    // A negative first plot number becomes 1; zero is kept.
    if (np) options.firstPlot = *np < 0 ? 1 : *np;
    return out;
}

std::vector<PlanMessage> ReadLatticeEntries(const LatticeEntries& entries, PlanOptions& options) {
    std::vector<PlanMessage> out;
    const auto nr = ParseInt(entries.replicates);
    const auto s = ParseInt(entries.blocks);
    const auto k = ParseInt(entries.blockSize);
    const auto np = ParseInt(entries.firstPlot);
    if (!nr) out.push_back(Error("Número de repetições inválido"));
    // When s or k cannot be read, CheckLatticeCounts does not run, so a non-positive replicate
    // count is reported here instead.
    if (!s || !k) {
        if (nr && *nr <= 0) out.push_back(Error("Número de repetições deve ser maior que 0"));
        out.push_back(Error("Número de blocs (s) ou tamanho de blocos (k) inválidos"));
    } else {
        // Without a valid number of replicates only its own message shows.
        for (auto& m : CheckLatticeCounts(nr ? *nr : 1, *s, *k))
            out.push_back(std::move(m));
    }
    if (!np) out.push_back(Error(kFirstPlotInvalid));
    if (!ReadSeed(entries.seed, options.seed)) out.push_back(Error(kSeedInvalid));
    if (nr) options.replicates = *nr;
    if (s) options.blocks = *s;
    if (k) options.blockSize = *k;
    if (np) options.firstPlot = *np < 0 ? 1 : *np;
    return out;
}

// ------------------------------------------------------------ lattices

std::vector<LatticePlot> BuildLatticeBase(int replicates, int blocks, int blockSize) {
    // Invalid counts give an empty list; valid ones give exactly r * s * k plots.
    const int s = blocks, k = blockSize;
    std::vector<LatticePlot> plots;
    if (replicates <= 0 || k < 2 || s < 2 || k > s) return plots;
    plots.reserve(static_cast<std::size_t>(replicates) * s * k);
    // square[b][j]: the treatment at position j of block b of one replicate.
    std::vector<std::vector<int>> square(static_cast<std::size_t>(s),
                                         std::vector<int>(static_cast<std::size_t>(k), 0));
    // A 1-based accessor into square. The grid is reused for every replicate, and each branch
    // below writes every cell before the cells are read at the end of the loop.
    auto at = [&square](int block, int position) -> int& {
        return square[static_cast<std::size_t>(block - 1)][static_cast<std::size_t>(position - 1)];
    };
    int p = 0, q = 0;
    // Galois squares are used only for square lattices whose side is a prime or a prime power.
    const bool primePower = k == s && IsPrimePower(k, p, q);
    std::optional<GaloisField> field;
    if (primePower) field.emplace(k);
    for (int r = 1; r <= replicates; ++r) {
        // Position j of block i in replicate r holds treatment (j - 1) * s + ((i - 1 + (r - 1)(j -
        // 1)) mod s) + 1. With s = 4 and k = 2, replicate 1 puts {i, 4 + i} in block i, and
        // replicate 2 puts {1, 6} in block 1.
        if (k < s) {
            // Cyclic shifts of the columns of the k x s layout.
            for (int i = 1; i <= s; ++i)
                for (int j = 1; j <= k; ++j)
                    at(i, j) =
                        (j - 1) * s +
                        static_cast<int>((i - 1 + static_cast<long long>(r - 1) * (j - 1)) % s) + 1;
        } else if (r == 1) {
            // Replicate 1 of a square: block i holds row i, treatments (i - 1) * k + 1 to i * k.
            for (int i = 1; i <= k; ++i)
                for (int j = 1; j <= k; ++j)
                    at(i, j) = (i - 1) * k + j;
        } else if (r == 2) {
            // Replicate 2: block i holds column i, treatments i, k + i, ..., (k - 1) * k + i.
            for (int i = 1; i <= k; ++i)
                for (int j = 1; j <= k; ++j)
                    at(i, j) = (j - 1) * k + i;
        } else {
            // Treatment (a - 1) * k + b goes to position a of the block given by
            // the Latin square of this replicate.
            for (int a = 1; a <= k; ++a)
                for (int b = 1; b <= k; ++b) {
                    // For a fixed position a, every branch below sends the k values of b to k
                    // different blocks, so each block gets exactly one treatment per position.
                    int block = 0;
                    if (primePower) {
                        // Field elements e_1 = 0, e_c = w^(c - 2); replicate r
                        // uses the square w^(r - 3) * e_a + e_b.
                        auto element = [&](int c) {
                            return c == 1 ? 0 : field->PowerOfPrimitive(c - 2);
                        };
                        // Replicate 3 uses exponent 0, and each later replicate raises the
                        // multiplier by one power of the primitive element.
                        const int m = field->PowerOfPrimitive(r - 3);
                        // Add's result, shifted up by one, is taken as the block number.
                        block = field->Add(field->Multiply(m, element(a)), element(b)) + 1;
                    } else if (k <= 7) {
                        // The addition table mod k with rows 2 ... k turned up
                        // r - 3 places: every square is Latin, but only the
                        // first is orthogonal to the others.
                        const int row = a == 1 ? 1 : 2 + (a - 2 + (r - 3)) % (k - 1);
                        block = (row - 1 + b - 1) % k + 1;
                    } else {
                        // Cyclic squares with step d = r - 2.
                        const long long d = r - 2;
                        // With k = 10, r = 3 (so d = 1), a = 2 and b = 1, the remainder is -1,
                        // because C++ % keeps the sign of the dividend. The next line turns it
                        // into 9, which is block 10.
                        long long v = (b - 1 - (a - 1) * d) % k;
                        if (v < 0) v += k;
                        block = static_cast<int>(v) + 1;
                    }
                    // Treatment (a - 1) * k + b, from row a and column b of the k x k layout, goes
                    // to position a of its block.
                    at(block, a) = (a - 1) * k + b;
                }
        }
        // Records are emitted in replicate, block, position order, the order the lattice table
        // takes them in.
        for (int i = 1; i <= s; ++i)
            for (int j = 1; j <= k; ++j)
                plots.push_back({r, i, j, at(i, j)});
    }
    return plots;
}

std::vector<PlanMessage> LatticeOrthogonalityWarnings(int replicates, int blocks, int blockSize) {
    std::vector<PlanMessage> out;
    const int k = blockSize, s = blocks;
    // Invalid sizes (k < 2 or k > s) get no warnings.
    if (k < 2 || k > s) return out;
    if (k < s) {
        // Replicates r and r + d place the treatments of columns j and j + e
        // of the k x s layout together twice when d * e = 0 (mod s), that is
        // when s / gcd(d, s) <= k - 1: the first such d is the number of
        // replicates that stay orthogonal.
        int orthogonal = s;
        // For s = 6 and k = 3: d = 1 and d = 2 give 6 and 3, both above 2, while d = 3 gives 2. So
        // 3 replicates are orthogonal and a fourth brings a warning. When no d qualifies, the
        // count stays at s.
        for (int d = 1; d < s; ++d)
            if (s / std::gcd(d, s) <= k - 1) {
                orthogonal = d;
                break;
            }
        if (replicates > orthogonal) {
            const std::string n = std::to_string(orthogonal);
            out.push_back(
                Warning("Aviso: neste látice retangular só as primeiras " + n +
                        " repetições são ortogonais entre si;\nnas demais, alguns pares de "
                        "tratamentos ficam juntos em mais de um bloco.\nUse as primeiras " +
                        n + " repetições para plano ótimo."));
        }
        return out;
    }
    int p = 0, q = 0;
    // Square lattices built from GF(k) get no warning at any replicate count.
    if (IsPrimePower(k, p, q)) return out;
    // This is 3 for k = 6 and k = 10, and 4 for k = 15.
    const int orthogonal = SmallestPrimeFactor(k) + 1;
    if (replicates <= orthogonal) return out;
    // The 6 x 6 case shows two fixed messages and 10 x 10 its own. Other even sides get the
    // general three-replicate message, and the rest a message built with the count.
    if (k == 6) {
        out.push_back(Warning(kW3));
        out.push_back(Warning(kW4));
    } else if (k == 10) {
        out.push_back(Warning(kW2));
    } else if (orthogonal == 3) {
        out.push_back(Warning(kW3));
    } else {
        const std::string n = std::to_string(orthogonal);
        out.push_back(Warning("Aviso: no látice " + std::to_string(k) + "x" + std::to_string(k) +
                              " só as primeiras " + n +
                              " repetições são ortogonais entre si;\nnas demais, alguns pares de "
                              "tratamentos ficam juntos em mais de um bloco.\nUse as primeiras " +
                              n + " repetições para plano ótimo."));
    }
    return out;
}

// ---------------------------------------------------------------- plans

namespace {

// The generator is process-wide, so without a seed the draws continue from wherever earlier draws
// left it. result.seed is read after any seeding and before the first draw.
RandomGenerator& StartDraws(const PlanOptions& options, PlanResult& result) {
    RandomGenerator& rng = ProcessRandom();
    if (options.seed) rng.Seed(*options.seed);
    result.seed = rng.State();
    return rng;
}

// Fisher-Yates: each of the n! orders of first[0 .. n) equally likely.
template <class It> void Shuffle(It first, std::size_t n, RandomGenerator& rng) {
    // Empty and one-element ranges are left unchanged. Each step swaps position q with q +
    // NextInt(n - q), and the count is passed as 32 bits.
    for (std::size_t q = 0; q + 1 < n; ++q) {
        const std::size_t r = q + rng.NextInt(static_cast<std::uint32_t>(n - q));
        std::swap(first[q], first[r]);
    }
}

void DrawFactorial(const PlanOptions& o, PlanResult& result) {
    // Blocks restrict each shuffle to one block's range; the completely randomized design shuffles
    // across all replicates.
    const bool blocks = o.design == PlanDesign::RandomizedBlocks;
    std::vector<int> levels;
    for (const auto& f : o.wholePlotFactors)
        levels.push_back(f.levels);
    for (const auto& f : o.subplotFactors)
        levels.push_back(f.levels);
    // W, S and T are exact here, because validation keeps their product with the replicates within
    // kMaxPlanPlots, below the cap of CappedProduct.
    const std::size_t W = static_cast<std::size_t>(Combinations(o.wholePlotFactors));
    const std::size_t S = static_cast<std::size_t>(Combinations(o.subplotFactors));
    const std::size_t T = W * S;
    const std::size_t nr = static_cast<std::size_t>(o.replicates);
    // A standard index is replicate * T + whole-plot combination * S + subplot combination. So
    // each consecutive run of S indices shares one whole plot, and each run of T shares one
    // replicate.
    const std::size_t N = nr * T;

    RandomGenerator& rng = StartDraws(o, result);
    // order[i]: the standard-order index of the plot at table position i.
    std::vector<std::size_t> order(N);
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (o.subplotFactors.empty()) {
        // Without subplots, each block's T slice is shuffled (DBC), or all N plots are shuffled
        // together (DIC).
        if (blocks)
            for (std::size_t b = 0; b < nr; ++b)
                Shuffle(order.begin() + static_cast<long>(b * T), T, rng);
        else
            Shuffle(order.begin(), N, rng);
    } else {
        // With subplots, the subplot combinations are shuffled inside every whole plot first.
        for (std::size_t w = 0; w < nr * W; ++w)
            Shuffle(order.begin() + static_cast<long>(w * S), S, rng);
        // Whole plots move as units: shuffle their indices, then lay them out.
        std::vector<std::size_t> wholes(nr * W);
        std::iota(wholes.begin(), wholes.end(), std::size_t{0});
        // Then the whole plots are permuted, within each block for a DBC or over the whole
        // experiment for a DIC.
        if (blocks)
            for (std::size_t b = 0; b < nr; ++b)
                Shuffle(wholes.begin() + static_cast<long>(b * W), W, rng);
        else
            Shuffle(wholes.begin(), nr * W, rng);
        std::vector<std::size_t> moved(N);
        // Copies each whole plot's S entries as one run. With S = 3 and wholes starting [1, 0,
        // ...], positions 0 to 2 receive order[3 .. 5].
        for (std::size_t w = 0; w < wholes.size(); ++w)
            std::copy_n(order.begin() + static_cast<long>(wholes[w] * S), S,
                        moved.begin() + static_cast<long>(w * S));
        order.swap(moved);
    }

    // Columns are the plot number, the replicate or block, then one column per factor in the same
    // order as levels.
    std::vector<FieldDef> fields{{"Parcelas"}, {blocks ? "Blocos" : "Repetições"}};
    for (const auto& f : o.wholePlotFactors)
        fields.push_back({f.name});
    for (const auto& f : o.subplotFactors)
        fields.push_back({f.name});
    DataTable table(fields);
    table.Reserve(static_cast<int>(N));
    std::vector<int> codes(levels.size());
    for (std::size_t i = 0; i < N; ++i) {
        table.AppendRecord();
        const int rec = static_cast<int>(i);
        const std::size_t standard = order[i];
        // Plot numbers run upward from firstPlot in table order.
        table.SetNumber(rec, 0, static_cast<double>(o.firstPlot) + static_cast<double>(i));
        // The replicate or block number comes from the standard index. In a DBC each block's
        // shuffle stays inside its range, so this column matches the block the record sits in.
        table.SetNumber(rec, 1, static_cast<double>(standard / T + 1));
        // Odometer digits of the treatment combination, last factor fastest.
        std::size_t rest = standard % T;
        // With levels {2, 3} and rest 4, the last factor gets 4 % 3 + 1 = 2 and rest becomes 1;
        // the first factor then gets 1 % 2 + 1 = 2. Factor columns start at index 2.
        for (std::size_t f = levels.size(); f-- > 0;) {
            const auto L = static_cast<std::size_t>(levels[f]);
            table.SetNumber(rec, static_cast<int>(f) + 2, static_cast<double>(rest % L + 1));
            rest /= L;
        }
    }
    result.table = std::move(table);
}

void DrawLattice(const PlanOptions& o, PlanResult& result, Prompter& prompter) {
    const auto base = BuildLatticeBase(o.replicates, o.blocks, o.blockSize);
    // The warnings reach both the prompter and the result before any label is drawn.
    result.warnings = LatticeOrthogonalityWarnings(o.replicates, o.blocks, o.blockSize);
    ShowPlanMessages(result.warnings, prompter);

    // One random permutation of the labels: sort the labels by uniform keys
    // (ties, which have probability about v^2 / 2^33, keep label order).
    RandomGenerator& rng = StartDraws(o, result);
    // v = s * k, the highest treatment number in the base, for both square and rectangular
    // lattices.
    const int v = o.blocks * o.blockSize;
    std::vector<std::pair<long double, int>> keyed(static_cast<std::size_t>(v));
    for (int t = 1; t <= v; ++t)
        keyed[static_cast<std::size_t>(t - 1)] = {rng.NextReal(), t};
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    DataTable table({{"Parcelas"}, {"Repetições"}, {"Blocos"}, {"Tratamentos"}});
    table.Reserve(static_cast<int>(base.size()));
    for (std::size_t i = 0; i < base.size(); ++i) {
        table.AppendRecord();
        const int rec = static_cast<int>(i);
        table.SetNumber(rec, 0, static_cast<double>(o.firstPlot) + static_cast<double>(i));
        table.SetNumber(rec, 1, base[i].replicate);
        table.SetNumber(rec, 2, base[i].block);
        // keyed[t - 1].second is the random label of base treatment t. Each label from 1 to v
        // appears once, so the labels form a permutation.
        table.SetNumber(rec, 3, keyed[static_cast<std::size_t>(base[i].treatment - 1)].second);
    }
    result.table = std::move(table);
}

} // namespace

PlanResult RunPlan(const PlanOptions& options, Prompter& prompter) {
    // ValidatePlan trims and upper-cases factor names, so the copy is both checked and drawn. The
    // caller's options stay as given, and the table carries the normalized names.
    PlanOptions checked = options;
    // Any Error message aborts the draw; warnings do not.
    if (HasError(ValidatePlan(checked))) throw std::invalid_argument("RunPlan: opções inválidas");
    PlanResult result;
    result.design = options.design;
    if (options.design == PlanDesign::Lattice)
        DrawLattice(checked, result, prompter);
    else
        DrawFactorial(checked, result);
    return result;
}

// ----------------------------------------------------------- field book

namespace {

void AppendPages(std::string& out, const DataTable& t, const std::string& heading,
                 const std::vector<int>& widths, int observationColumns) {
    const std::string nl = kCrLf;
    const std::string rule = SeparatorLine() + nl;
    out += heading;
    // Starting at 15 lets the first page, after the header lines, hold 15 records; later pages
    // hold 30 each. No heading follows the last record.
    long long counter = 15;
    const int n = t.RecordCount();
    for (int r = 0; r < n; ++r) {
        // Each record lists its numbers through FormatF at the column widths, then one empty cell
        // per observation column, closed by a bar and a separator rule.
        for (std::size_t c = 0; c < widths.size(); ++c)
            out += FormatF(t.Number(r, static_cast<int>(c)), widths[c], 0) + " ";
        for (int j = 0; j < observationColumns; ++j)
            out += "|      ";
        out += "|" + nl + rule;
        ++counter;
        if (counter % 30 == 0 && r + 1 < n) {
            counter = 0;
            out += nl + nl + heading;
        }
    }
}

} // namespace

std::string RenderFieldBook(const PlanResult& plan, const std::string& fileName) {
    const std::string nl = kCrLf;
    const std::string three = nl + nl + nl;
    const DataTable& t = plan.table;
    // The header holds the file name and the generator state recorded in plan.seed.
    std::string out =
        three + "Arquivo: " + fileName + nl + "Semente: " + std::to_string(plan.seed) + nl + three;
    if (plan.design == PlanDesign::Lattice) {
        out += "Plantio (implementação) em __/__/____  Colheita (resultados) em __/__/____" + nl +
               three;
        std::string heading =
            std::string(38, ' ') + "Variáveis" + nl + "Parcela Repetição Blocos Tratamento ";
        for (int j = 1; j <= 6; ++j)
            heading += "   " + std::to_string(j) + "   ";
        heading += nl + SeparatorLine() + nl;
        // Widths of the four lattice columns, followed by six observation columns.
        AppendPages(out, t, heading, {7, 9, 6, 10}, 6);
        return out;
    }
    out += "Plantio em __/__/____  Colheita em __/__/____" + nl + three;
    // Every field after the plot and the block or replicate is a factor, so k is the factor count.
    const int k = t.FieldCount() - 2;
    out += "Codificação usada para os fatores da parcela ou da subparcela será:" + nl;
    // Factor i is listed with number i, the label its column carries in the heading.
    for (int i = 1; i <= k; ++i)
        out += t.Field(i + 1).name + ": " + std::to_string(i) + nl;
    out += three;
    // Observation columns shrink as factors are added: k = 1 gives 58 / 7 = 8, and k = 7 gives 28
    // / 7 = 4.
    const int v = (64 - 5 * k - 1) / 7;
    // Both labels are five characters long, the width given to the second column below.
    std::string heading = "             Fatores                  Variáveis" + nl + "Parcela " +
                          (plan.design == PlanDesign::CompletelyRandomized ? " Rep." : "Bloco");
    for (int i = 1; i <= k; ++i)
        heading += "     " + std::to_string(i);
    for (int j = 1; j <= v; ++j)
        heading += "   " + std::to_string(j) + "   ";
    heading += nl + SeparatorLine() + nl;
    std::vector<int> widths{7};
    // Width 7 for the plot number, then width 5 for the block or replicate and for each factor.
    widths.insert(widths.end(), static_cast<std::size_t>(k + 1), 5);
    AppendPages(out, t, heading, widths, v);
    return out;
}

} // namespace quenda

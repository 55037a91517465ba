// SPDX-License-Identifier: GPL-3.0-or-later
#include "regression/regression.h"

#include "core/distributions.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace quenda {

const char* const kRegressionNotNumeric =
    "Esta variável não é numérica, e \rnão pode ser analisada!";
const char* const kRegressionNoRecords =
    "Nenhum registro tem todos os valores do modelo e da resposta preenchidos!";
const char* const kRegressionNoResponse = "Escolha ao menos uma variável resposta!";
const char* const kRegressionTooManyParameters =
    "O modelo tem mais parâmetros do que registros, e não pode ser ajustado!";
const char* const kRegressionBadAlpha =
    "O nível de significância deve ser um número maior que 0 e menor que 1 (por exemplo 0.05)!";

namespace {

// Below this many products the deviations' products are formed in
// binary128 (the small, possibly ill-conditioned problems); above it in
// extended precision, summed in blocks of kBlock records.
constexpr long long kExactProducts = 4'000'000;
constexpr int kBlock = 256;

struct Columns {
    std::vector<CodedTerm> terms;
    int response = -1;
    std::vector<int> fields; // every field read: the terms' and the response
};

// Calls fn(record, x) for every record used; x[0] = 1, x[1..K] the terms,
// x[K+1] the response, in extended precision (T = long double) or binary128
// (T = SweepReal). Returns the number of records left out.
template <class T, class Fn> int ForEachRecord(const DataTable& table, const Columns& c, Fn&& fn) {
    const int K = static_cast<int>(c.terms.size());
    std::vector<long double> values(static_cast<size_t>(table.FieldCount()), 0.0L);
    std::vector<T> x(static_cast<size_t>(K + 2));
    int leftOut = 0;
    for (int r = 0; r < table.RecordCount(); ++r) {
        bool ok = true;
        for (int f : c.fields) {
            if (table.IsNull(r, f)) {
                ok = false;
                break;
            }
            values[static_cast<size_t>(f)] = table.Number(r, f);
        }
        if (ok) {
            x[0] = 1;
            for (int k = 0; k < K && ok; ++k) {
                const auto& term = c.terms[static_cast<size_t>(k)];
                if constexpr (std::is_same_v<T, long double>)
                    x[static_cast<size_t>(k + 1)] = AvaliaTermo(term, values.data());
                else
                    x[static_cast<size_t>(k + 1)] = AvaliaTermoExato(term, values.data());
                ok = std::isfinite(static_cast<long double>(x[static_cast<size_t>(k + 1)]));
            }
            x[static_cast<size_t>(K + 1)] = values[static_cast<size_t>(c.response)];
        }
        if (!ok) {
            ++leftOut;
            continue;
        }
        fn(r, x.data());
    }
    return leftOut;
}

CrossProducts Accumulate(const DataTable& table, const Columns& c) {
    const int K = static_cast<int>(c.terms.size());
    const int m = K + 2;
    const auto M = static_cast<size_t>(m);
    CrossProducts cp;
    // One pass over the records. The columns are taken about a shift, the
    // values of the first record used: any point inside the data's spread
    // removes a large common offset as well as the mean does, and the
    // identity below restores X'X exactly whatever the shift.
    std::vector<long double> shift(M, 0.0L);
    std::vector<SweepReal> sumD(M, SweepReal(0)), cross(M * M, SweepReal(0));
    const long long records = table.RecordCount();
    const bool exact = records * m * (m + 1) / 2 <= kExactProducts;
    // Large tables: the deviations of kBlock records are kept column by
    // column, and each cross-product of the block is one dot product held in
    // an extended register, added to the binary128 sum once per block.
    std::vector<long double> block(M * kBlock, 0.0L);
    std::vector<SweepReal> dq(M, SweepReal(0));
    int inBlock = 0;
    auto flush = [&] {
        for (int i = 1; i < m; ++i) {
            const long double* di = &block[static_cast<size_t>(i) * kBlock];
            long double sd = 0;
            for (int b = 0; b < inBlock; ++b)
                sd += di[b];
            sumD[static_cast<size_t>(i)] += sd;
            for (int j = i; j < m; ++j) {
                const long double* dj = &block[static_cast<size_t>(j) * kBlock];
                // Four partial sums keep the additions independent of each
                // other (the extended unit would otherwise wait on each).
                long double d0 = 0, d1 = 0, d2 = 0, d3 = 0;
                int b = 0;
                for (; b + 4 <= inBlock; b += 4) {
                    d0 += di[b] * dj[b];
                    d1 += di[b + 1] * dj[b + 1];
                    d2 += di[b + 2] * dj[b + 2];
                    d3 += di[b + 3] * dj[b + 3];
                }
                for (; b < inBlock; ++b)
                    d0 += di[b] * dj[b];
                cross[static_cast<size_t>(i) * M + static_cast<size_t>(j)] += (d0 + d1) + (d2 + d3);
            }
        }
        inBlock = 0;
    };
    if (exact) {
        // Terms in binary128 and x - shift exact there, so S below is X'X
        // to 113 bits.
        cp.leftOut = ForEachRecord<SweepReal>(table, c, [&](int, const SweepReal* x) {
            if (cp.n++ == 0)
                for (int k = 1; k < m; ++k)
                    shift[static_cast<size_t>(k)] = static_cast<long double>(x[k]);
            for (int k = 1; k < m; ++k)
                dq[static_cast<size_t>(k)] = x[k] - SweepReal(shift[static_cast<size_t>(k)]);
            for (int i = 1; i < m; ++i) {
                const SweepReal di = dq[static_cast<size_t>(i)];
                sumD[static_cast<size_t>(i)] += di;
                SweepReal* row = &cross[static_cast<size_t>(i) * M];
                for (int j = i; j < m; ++j)
                    row[j] += di * dq[static_cast<size_t>(j)];
            }
        });
    } else {
        cp.leftOut = ForEachRecord<long double>(table, c, [&](int, const long double* x) {
            if (cp.n++ == 0)
                for (int k = 1; k < m; ++k)
                    shift[static_cast<size_t>(k)] = x[k];
            for (int k = 1; k < m; ++k)
                block[static_cast<size_t>(k) * kBlock + static_cast<size_t>(inBlock)] =
                    x[k] - shift[static_cast<size_t>(k)];
            if (++inBlock == kBlock) flush();
        });
        flush();
    }
    cp.mean.assign(M, 0.0L);
    cp.mean[0] = 1;
    if (cp.n > 0)
        for (int k = 1; k < m; ++k)
            cp.mean[static_cast<size_t>(k)] =
                shift[static_cast<size_t>(k)] +
                static_cast<long double>(sumD[static_cast<size_t>(k)] / cp.n);

    // S = X'X recovered from the shifted sums (d = x - s):
    // Sum x_i x_j = C_ij + s_i Sum d_j + s_j Sum d_i + n s_i s_j.
    cp.raw = SweepMatrix(m);
    const SweepReal n = cp.n;
    cp.raw.At(0, 0) = n;
    for (int j = 1; j < m; ++j) {
        const SweepReal mj = shift[static_cast<size_t>(j)];
        cp.raw.At(0, j) = cp.raw.At(j, 0) = n * mj + sumD[static_cast<size_t>(j)];
    }
    cp.centred.assign(M, 0.0L);
    for (int i = 1; i < m; ++i) {
        const SweepReal mi = shift[static_cast<size_t>(i)];
        for (int j = i; j < m; ++j) {
            const SweepReal mj = shift[static_cast<size_t>(j)];
            const SweepReal cij = cross[static_cast<size_t>(i) * M + static_cast<size_t>(j)];
            cp.raw.At(i, j) = cp.raw.At(j, i) = cij + mi * sumD[static_cast<size_t>(j)] +
                                                mj * sumD[static_cast<size_t>(i)] + n * mi * mj;
        }
        // About the mean: C_ii - (Sum d_i)^2 / n.
        const SweepReal sd = sumD[static_cast<size_t>(i)];
        const SweepReal cii = cross[static_cast<size_t>(i) * M + static_cast<size_t>(i)];
        cp.centred[static_cast<size_t>(i)] =
            static_cast<long double>(cp.n > 0 ? cii - sd * sd / n : SweepReal(0));
    }
    return cp;
}

// The swept matrix of (intercept, terms, y), in model order.
struct Swept {
    SweepMatrix m;
    std::vector<int> index; // into cp
    int l = 0;
};

Swept SweepModel(const CrossProducts& cp, const std::vector<int>& terms,
                 std::vector<long double>* sqRes = nullptr) {
    Swept s;
    const int K1 = cp.raw.Order() - 1; // the response's index
    s.index.push_back(0);
    for (int t : terms)
        s.index.push_back(t);
    s.index.push_back(K1);
    s.m = cp.raw.Submatrix(s.index);
    const int y = static_cast<int>(terms.size()) + 1;
    // A residual sum of squares is never negative; an exact fit may leave
    // a rounding residue of either sign, which is zero.
    auto residual = [&] { return std::max(0.0L, s.m.Value(y, y)); };
    s.m.Sweep(0);
    if (sqRes) sqRes->push_back(residual());
    for (int k = 1; k < y; ++k) {
        if (s.m.Sweep(k)) ++s.l;
        if (sqRes) sqRes->push_back(residual());
    }
    return s;
}

} // namespace

ModelFit FitModel(const CrossProducts& cp, const std::vector<int>& terms) {
    ModelFit f;
    f.terms = terms;
    f.n = cp.n;
    f.leftOut = cp.leftOut;
    const int p = static_cast<int>(terms.size());
    const int y = p + 1;
    const int K1 = cp.raw.Order() - 1;
    Swept s = SweepModel(cp, terms, &f.sqRes);
    f.l = s.l;
    f.glE = f.n - f.l - 1;
    f.sqt = f.sqRes.front();
    f.sqe = f.sqRes.back();
    f.sumY = cp.raw.Value(0, K1);
    f.sumY2 = cp.raw.Value(K1, K1);
    f.syy = cp.centred[static_cast<size_t>(K1)];
    const auto P = static_cast<size_t>(p + 1);
    f.aliased.assign(P, false);
    f.b.assign(P, 0.0L);
    f.inverse.assign(P, std::vector<long double>(P, 0.0L));
    f.xtx.assign(P, std::vector<long double>(P, 0.0L));
    f.centredSS.assign(P, 0.0L);
    for (int i = 0; i <= p; ++i) {
        const auto I = static_cast<size_t>(i);
        f.aliased[I] = !s.m.Swept(i);
        if (!f.aliased[I]) f.b[I] = s.m.Value(i, y);
        for (int j = 0; j <= p; ++j) {
            if (!f.aliased[I] && s.m.Swept(j))
                f.inverse[I][static_cast<size_t>(j)] = s.m.Value(i, j);
            f.xtx[I][static_cast<size_t>(j)] =
                cp.raw.Value(s.index[I], s.index[static_cast<size_t>(j)]);
        }
        if (i > 0) f.centredSS[I] = cp.centred[static_cast<size_t>(s.index[I])];
    }
    // Partial sums of squares. Without aliasing, b^2 / c; with it, the
    // removal of a term may change nothing (another aliased term takes its
    // place), so each is refitted without the term: the rank difference is
    // its degree of freedom, possibly 0.
    const bool anyAliased =
        std::any_of(f.aliased.begin() + 1, f.aliased.end(), [](bool a) { return a; });
    f.sq2.assign(static_cast<size_t>(p), 0.0L);
    f.df2.assign(static_cast<size_t>(p), 0);
    for (int t = 0; t < p; ++t) {
        const auto T = static_cast<size_t>(t);
        if (!anyAliased) {
            const long double c = f.inverse[T + 1][T + 1];
            f.sq2[T] = c > 0 ? f.b[T + 1] * f.b[T + 1] / c : 0;
            f.df2[T] = 1;
            continue;
        }
        std::vector<int> without = terms;
        without.erase(without.begin() + t);
        std::vector<long double> res;
        const Swept w = SweepModel(cp, without, &res);
        f.df2[T] = f.l - w.l;
        f.sq2[T] = f.df2[T] > 0 ? std::max(0.0L, res.back() - f.sqe) : 0.0L;
    }
    return f;
}

TermTest PartialTest(const ModelFit& fit, size_t t) {
    TermTest r;
    if (fit.df2[t] < 1 || fit.glE < 1) return r;
    long double qme = fit.sqe / fit.glE;
    if (qme <= 0) qme = 1e-9L;
    r.available = true;
    r.f = fit.sq2[t] / fit.df2[t] / qme;
    if (r.f <= 0) r.f = 1e-9L;
    r.p = r.f < 1e8L ? 1 - ProbF(fit.df2[t], fit.glE, r.f) : 1e-8L;
    return r;
}

namespace {

// Codes the terms and checks the fields; nullopt after a message.
std::optional<std::vector<CodedTerm>> CodeTerms(const DataTable& table,
                                                const std::vector<std::string>& terms,
                                                const std::vector<int>& responses,
                                                Prompter& prompter) {
    if (table.FieldCount() == 0 || responses.empty()) {
        prompter.Message(kRegressionNoResponse);
        return std::nullopt;
    }
    std::vector<CodedTerm> coded;
    try {
        for (const auto& t : terms)
            coded.push_back(CodificaTermo(t, table));
    } catch (const TermError& e) {
        prompter.Message(e.what(), MessageKind::Warning);
        return std::nullopt;
    }
    for (const auto& t : coded)
        for (int f : t.fields)
            if (table.Field(f).IsText()) {
                prompter.Message(kRegressionNotNumeric, MessageKind::Warning);
                return std::nullopt;
            }
    for (int r : responses)
        if (r < 0 || r >= table.FieldCount() || table.Field(r).IsText()) {
            prompter.Message(kRegressionNotNumeric, MessageKind::Warning);
            return std::nullopt;
        }
    return coded;
}

Columns ColumnsFor(const std::vector<CodedTerm>& coded, int response) {
    Columns c;
    c.terms = coded;
    c.response = response;
    for (const auto& t : coded)
        c.fields.insert(c.fields.end(), t.fields.begin(), t.fields.end());
    c.fields.push_back(response);
    std::sort(c.fields.begin(), c.fields.end());
    c.fields.erase(std::unique(c.fields.begin(), c.fields.end()), c.fields.end());
    return c;
}

std::vector<int> InFieldOrder(std::vector<int> responses) {
    std::sort(responses.begin(), responses.end());
    responses.erase(std::unique(responses.begin(), responses.end()), responses.end());
    return responses;
}

// The checks every fit of a response passes; false after a message.
bool Fittable(const CrossProducts& cp, const ModelFit& fit, Prompter& prompter) {
    if (cp.n == 0) {
        prompter.Message(kRegressionNoRecords, MessageKind::Warning);
        return false;
    }
    if (fit.glE < 0) {
        prompter.Message(kRegressionTooManyParameters, MessageKind::Warning);
        return false;
    }
    return true;
}

std::vector<int> AllTerms(size_t k) {
    std::vector<int> all;
    for (size_t i = 1; i <= k; ++i)
        all.push_back(static_cast<int>(i));
    return all;
}

} // namespace

std::optional<RegressionResult> RunRegression(const DataTable& table, const RegressionOptions& o,
                                              Prompter& prompter) {
    auto coded = CodeTerms(table, o.terms, o.responses, prompter);
    if (!coded) return std::nullopt;
    RegressionResult result;
    result.print = o.print;
    for (int response : InFieldOrder(o.responses)) {
        const Columns c = ColumnsFor(*coded, response);
        const CrossProducts cp = Accumulate(table, c);
        RegressionResponse rr;
        rr.response = table.Field(response).name;
        rr.terms = o.terms;
        rr.fit = FitModel(cp, AllTerms(o.terms.size()));
        if (!Fittable(cp, rr.fit, prompter)) return std::nullopt;
        if (o.print.predicted || o.chartData) {
            // Predicted values and leverages from the centred model:
            // yhat = ybar + Sum b_j (x_j - m_j), h = 1/n + d' C^-1 d, where
            // C^-1 is the terms' block of (X'X)^-1.
            const ModelFit& f = rr.fit;
            const size_t P = f.b.size();
            const long double ybar = cp.mean.back();
            std::vector<long double> d(P, 0.0L);
            ForEachRecord<long double>(table, c, [&](int r, const long double* x) {
                PredictionRow row;
                row.record = r + 1;
                row.y = x[P];
                if (P > 1) row.x1 = x[1];
                long double yhat = ybar, h = 1.0L / f.n;
                for (size_t j = 1; j < P; ++j)
                    d[j] = f.aliased[j] ? 0 : x[j] - cp.mean[j];
                for (size_t j = 1; j < P; ++j) {
                    if (f.aliased[j]) continue;
                    yhat += f.b[j] * d[j];
                    long double s = 0;
                    for (size_t k = 1; k < P; ++k)
                        s += f.inverse[j][k] * d[k];
                    h += d[j] * s;
                }
                row.yhat = yhat;
                row.h = h;
                row.residual = row.y - yhat;
                rr.predictions.push_back(row);
            });
        }
        result.responses.push_back(std::move(rr));
    }
    return result;
}

// ---- model selection

namespace {

std::optional<long double> Alpha(const std::string& text) {
    const auto v = ParseReal(text);
    if (!v || !(*v > 0 && *v < 1)) return std::nullopt;
    return v;
}

// The test a selection step applies to term t of a fitted model: a term
// that adds no degree of freedom has F = 0 and p = 1 (it leaves first); a
// model without error degrees of freedom cannot test, so no term is
// significant there and the smallest partial sum of squares leaves.
TermTest SelectionTest(const ModelFit& fit, size_t t) {
    TermTest r = PartialTest(fit, t);
    if (r.available) return r;
    r.p = 1;
    r.f = fit.df2[t] < 1 ? 0 : fit.sq2[t];
    return r;
}

// The term to leave: the smallest F among those with p above (backward) or
// at least (stepwise) the level; the last one on ties. -1 for none.
int LeavingTerm(const ModelFit& fit, long double alpha, bool orEqual) {
    long double minF = std::numeric_limits<long double>::infinity();
    int candidate = -1;
    for (size_t t = 0; t < fit.terms.size(); ++t) {
        const TermTest tt = SelectionTest(fit, t);
        const bool out = orEqual ? alpha <= tt.p : alpha < tt.p;
        if (out && tt.f <= minF) {
            minF = tt.f;
            candidate = static_cast<int>(t);
        }
    }
    return candidate;
}

} // namespace

std::optional<ModelSelectionResult>
RunModelSelection(const DataTable& table, const ModelSelectionOptions& o, Prompter& prompter) {
    const bool needStay = o.method != SelectionMethod::Forward;
    const bool needEnter = o.method != SelectionMethod::Backward;
    const auto alphaStay = Alpha(o.alphaStay), alphaEnter = Alpha(o.alphaEnter);
    if ((needStay && !alphaStay) || (needEnter && !alphaEnter)) {
        prompter.Message(kRegressionBadAlpha, MessageKind::Warning);
        return std::nullopt;
    }
    auto coded = CodeTerms(table, o.terms, o.responses, prompter);
    if (!coded) return std::nullopt;
    ModelSelectionResult result;
    result.options = o;
    const size_t K = o.terms.size();
    for (int response : InFieldOrder(o.responses)) {
        const Columns c = ColumnsFor(*coded, response);
        // One accumulation per response; every candidate model is a
        // sub-matrix of it.
        const CrossProducts cp = Accumulate(table, c);
        const ModelFit full = FitModel(cp, AllTerms(K));
        if (!Fittable(cp, full, prompter)) return std::nullopt;
        const std::string name = table.Field(response).name;
        auto report = [&](const std::vector<int>& model, ModelFit fit) {
            SelectionEvent e;
            e.kind = SelectionEvent::Kind::Model;
            e.model.response = name;
            for (int t : model)
                e.model.terms.push_back(o.terms[static_cast<size_t>(t - 1)]);
            e.model.fit = std::move(fit);
            result.events.push_back(std::move(e));
        };
        auto event = [&](SelectionEvent::Kind kind, int step, int term) {
            SelectionEvent e;
            e.kind = kind;
            e.step = step;
            if (term > 0) e.term = o.terms[static_cast<size_t>(term - 1)];
            result.events.push_back(std::move(e));
        };
        event(SelectionEvent::Kind::Heading, 0, 0);

        if (o.method == SelectionMethod::Backward) {
            std::vector<int> model = AllTerms(K);
            for (size_t k = 1; k <= K; ++k) {
                ModelFit fit = FitModel(cp, model);
                const int leave = LeavingTerm(fit, *alphaStay, false);
                report(model, std::move(fit));
                if (leave < 0) break;
                event(SelectionEvent::Kind::Leave, static_cast<int>(k),
                      model[static_cast<size_t>(leave)]);
                model.erase(model.begin() + leave);
                if (model.empty()) break;
            }
            continue;
        }

        // Forward and stepwise.
        std::vector<int> model;
        std::vector<bool> used(K + 1, false);
        const int y = static_cast<int>(K) + 1;
        for (size_t h = 1; h <= K; ++h) {
            // Sweep the current model in the whole matrix; each candidate's
            // contribution is then read off: SQ = A(j,y)^2 / A(j,j).
            SweepMatrix m = cp.raw;
            m.Sweep(0);
            int l = 0;
            for (int t : model)
                if (m.Sweep(t)) ++l;
            int best = -1;
            long double bestF = -1;
            for (int j = 1; j <= static_cast<int>(K); ++j) {
                if (used[static_cast<size_t>(j)]) continue;
                const int glE = cp.n - (l + 1) - 1;
                if (glE < 1) continue; // never leave the model without error df
                const SweepReal pivot = m.Get(j, j);
                const SweepReal scale = cp.raw.Get(j, j);
                long double f = 1e-9L, p = 1;
                if (pivot > SweepReal(SweepMatrix::kAliasTolerance) * scale) {
                    const long double sq =
                        static_cast<long double>(m.Get(j, y) * m.Get(j, y) / pivot);
                    long double qme = (m.Value(y, y) - sq) / glE;
                    if (qme <= 0) qme = 1e-9L;
                    f = sq / qme;
                    if (f <= 0) f = 1e-9L;
                    p = f < 1e8L ? 1 - ProbF(1, glE, f) : 1e-8L;
                }
                if (p <= *alphaEnter && bestF <= f) {
                    best = j;
                    bestF = f;
                }
            }
            if (best < 0) {
                event(SelectionEvent::Kind::NoneEnters, static_cast<int>(h) - 1, 0);
                break;
            }
            event(SelectionEvent::Kind::Enter, static_cast<int>(h) - 1, best);
            model.push_back(best);
            used[static_cast<size_t>(best)] = true;
            if (o.method == SelectionMethod::Stepwise) {
                while (!model.empty()) {
                    const ModelFit fit = FitModel(cp, model);
                    const int leave = LeavingTerm(fit, *alphaStay, true);
                    if (leave < 0) break;
                    event(SelectionEvent::Kind::Leave, static_cast<int>(h) - 1,
                          model[static_cast<size_t>(leave)]);
                    model.erase(model.begin() + leave);
                }
            }
            report(model, FitModel(cp, model));
        }
    }
    return result;
}

} // namespace quenda

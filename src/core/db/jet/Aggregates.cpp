/*
 * Adds six aggregates to a SQLite connection, built from two pairs of step and final functions.
 * SQLite calls the step once per row and the final once per group, and the state between them
 * lives in memory SQLite keeps for that group. Template flags choose the variant, so the variants
 * share their code.
 */
#include "core/db/jet/FunctionSupport.h"
#include "core/db/jet/Functions.h"

#include <cmath>

// Jet's aggregates that SQLite lacks: First and Last (the value of the group's first or last
// row, Null included) and the standard deviation and variance of a sample or a population.
namespace qw::db::jet {
namespace {

// SQLite hands this memory out zeroed, so a group starts with no value and seen false. The flag is
// what makes First stop after one row, even when that row held Null.
struct Kept {
    sqlite3_value *value;
    bool seen;
};

template <bool Last>
void keepStep(sqlite3_context *ctx, int, sqlite3_value **a)
{
    auto *k = static_cast<Kept *>(sqlite3_aggregate_context(ctx, sizeof(Kept)));
    if (!k)
        return sqlite3_result_error_nomem(ctx);
    if (k->seen && !Last)
        return;
    if (k->value)
        sqlite3_value_free(k->value);
    // The argument belongs to SQLite and lasts only for this call, so a copy is kept; keepFinal
    // frees the last one.
    k->value = sqlite3_value_dup(a[0]);
    k->seen = true;
}

void keepFinal(sqlite3_context *ctx)
{
    // Size 0 asks for existing memory without creating it: a group without rows gives a null
    // pointer, and so Null.
    auto *k = static_cast<Kept *>(sqlite3_aggregate_context(ctx, 0));
    if (!k || !k->value)
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, k->value);
    // SQLite has taken its own copy of the result by now.
    sqlite3_value_free(k->value);
    k->value = nullptr;
}

struct Spread {
    qint64 n;
    double mean;
    double m2;
};

void spreadStep(sqlite3_context *ctx, int, sqlite3_value **a)
{
    if (fn::isNull(a[0]))
        return;
    auto *s = static_cast<Spread *>(sqlite3_aggregate_context(ctx, sizeof(Spread)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    double x;
    if (!fn::number(ctx, a[0], &x))
        return;
    // Welford's running mean and sum of squares
    ++s->n;
    // One factor uses the mean before the update and the other the mean after it. For 2, 4, 6 the
    // mean goes 2, 3, 4 and m2 goes 0, 2, 8: the sample variance is 8 / 2 = 4, the population's 8
    // / 3.
    const double delta = x - s->mean;
    s->mean += delta / double(s->n);
    s->m2 += delta * (x - s->mean);
}

template <bool Sample, bool Root>
void spreadFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<Spread *>(sqlite3_aggregate_context(ctx, 0));
    const qint64 n = s ? s->n : 0;
    // A sample needs two values, a population one. This also returns before s is used when no
    // value was counted.
    if (n < (Sample ? 2 : 1))
        return sqlite3_result_null(ctx);
    const double variance = s->m2 / double(Sample ? n - 1 : n);
    sqlite3_result_double(ctx, Root ? std::sqrt(variance) : variance);
}

void aggregate(sqlite3 *db, const char *name,
               void (*step)(sqlite3_context *, int, sqlite3_value **),
               void (*final)(sqlite3_context *))
{
    sqlite3_create_function_v2(db, name, 1, SQLITE_UTF8, nullptr, nullptr, step, final, nullptr);
}

} // namespace

void registerAggregates(sqlite3 *db)
{
    aggregate(db, "jet_first", keepStep<false>, keepFinal);
    aggregate(db, "jet_last", keepStep<true>, keepFinal);
    aggregate(db, "jet_stdev", spreadStep, spreadFinal<true, true>);
    aggregate(db, "jet_stdevp", spreadStep, spreadFinal<false, true>);
    aggregate(db, "jet_var", spreadStep, spreadFinal<true, false>);
    aggregate(db, "jet_varp", spreadStep, spreadFinal<false, false>);
}

} // namespace qw::db::jet

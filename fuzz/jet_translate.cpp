// A Jet statement as typed in the SQL console or read from a query file: translated without a
// database, and as a dataset filter condition.
#include "FuzzSupport.h"

#include "core/Errors.h"
#include "core/db/jet/Parser.h"
#include "core/db/jet/SqlWriter.h"
#include "core/db/jet/Translator.h"

using namespace qw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = fuzz::text(data, size);
    try {
        db::jet::buildPlan(sql, nullptr);
    } catch (const Error &) {
    }
    try {
        db::jet::Expr *condition = nullptr;
        const auto parsed = db::jet::parseCondition(sql, &condition);
        db::jet::SqlWriter writer;
        int next = 0;
        writer.columnParameter = [&](const db::jet::Expr &) { return ++next; };
        writer.condition(*condition);
    } catch (const Error &) {
    }
    return 0;
}

// A Jet statement run on a new farm: translated with the farm's column types, prepared and
// stepped, every change undone afterwards.
#include "FuzzSupport.h"

#include "core/Errors.h"
#include "core/db/Jet.h"

using namespace qw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = fuzz::text(data, size);
    db::Database &db = fuzz::farm();
    try {
        db::Transaction undo(db);
        db::jet::exec(db, sql);
    } catch (const Error &) {
    }
    return 0;
}

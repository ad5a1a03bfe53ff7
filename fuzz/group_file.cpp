// A management group's query file (Groups/<name>.txt): read from the data folder, made into the
// group's cow list for a herd and run on a new farm. Inputs reach past the largest group file
// (1 MB), which is refused unread.
#include "FuzzSupport.h"

#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/db/Jet.h"
#include "shell/GroupFiles.h"

#include <QDir>
#include <QFile>

using namespace qw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    db::Database &db = fuzz::farm();
    const QString folder = fuzz::scratch().filePath(QStringLiteral("data"));
    QDir().mkpath(folder + QStringLiteral("/Groups"));
    DataPath = folder;
    QFile file(folder + QStringLiteral("/Groups/Fuzz.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    try {
        GroupSQL(QStringLiteral("Fuzz"));
        const QStringList lines = GroupCowListLines(QStringLiteral("Fuzz"), QStringLiteral("H1"));
        db::Transaction undo(db);
        db::Statement st = db::jet::prepare(db, lines.join(u' '));
        for (int row = 0; row < 100 && st.step(); ++row) {
        }
    } catch (const Error &) {
    }
    return 0;
}

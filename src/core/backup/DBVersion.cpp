/*
 * Checks a farm database's version number against the one this program is built for, and starts
 * the update when the database is behind. CheckDBVersion reads the number by SQL: a lower one
 * leads through message, unpacking and the request to end, a higher one only to a message.
 * DeleteRegistryValue stands apart from that path.
 */
#include "core/backup/DBVersion.h"

#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/NewFarm.h"
#include "platform/Archive.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"

namespace qw {

std::function<void()> DBVersionHooks::EndProgram;

QString OlderDatabaseMessage()
{
    return QStringLiteral(
        "The backup you have restored is from an OLDER version of Quillowen.\r\rPlease restart "
        "Quillowen to upgrade your database and retify this issue.\r\rPlease contact Quillowen "
        "Support if you any questions.");
}

QString NewerDatabaseMessage()
{
    return QStringLiteral(
        "The backup you have restored is from an NEWER version of Quillowen.\r\rDownload and run "
        "the latest Quillowen Upgrade to retify the issue.\r\rPlease contact Quillowen Support if "
        "you require assistance.");
}

// subKey is appended as it is, with no separator put in between.
bool DeleteRegistryValue(const QString &subKey, const QString &valueName)
{
    return Registry::deleteValue(Registry::programKey() + subKey, valueName);
}

DBVersionCheck CheckDBVersion(Tdm &data)
{
    const qint64 program = db::FarmDatabaseVersion;
    const qint64 database = data.GetSQLInteger(QStringLiteral("SELECT DBVersion FROM Options"),
                                               QStringLiteral("DBVersion"));
    if (database < program) {
        prompter().information(OlderDatabaseMessage());
        // Shared by the failing and the successful unpacking. The test is needed because calling
        // an empty std::function throws.
        const auto end = [] {
            if (DBVersionHooks::EndProgram)
                DBVersionHooks::EndProgram();
        };
        try {
            archive::extract(programFile(QStringLiteral("Update.zip")), ProgramFolder);
        } catch (const archive::ArchiveError &e) {
            // Has to come before the throw, since nothing after it would run and the program would
            // go on with the older database.
            end();
            throw InOutError(e.message());
        }
        end();
        return DBVersionCheck::Older;
    }
    if (database > program) {
        prompter().information(NewerDatabaseMessage());
        return DBVersionCheck::Newer;
    }
    return DBVersionCheck::Current;
}

} // namespace qw

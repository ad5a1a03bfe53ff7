/*
 * Sets up herd-test imports for tests and records what they ask of the program. The services come
 * from the program itself, with the rename and backup wrapped so that they are noted and still
 * run. A test writes its numbered files with writeSet, passes the returned name to importSet and
 * then reads the tables and the recorded calls.
 */
#pragma once

#include "DifFixture.h"

#include "core/Common.h"
#include "exchange/HerdTestImport.h"
#include "support/ScriptedPrompter.h"

namespace qw::test {

// A farm ready for herd-test imports: the shipped scripts and definitions, the mastitis
// settings the recalculations read, and simple key renames standing in for the program's.
class HerdTestFixture : public DifFixture {
public:
    HerdTestFixture()
    {
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("LowCC"), QStringLiteral("150"));
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("HighCC"), QStringLiteral("400"));
        services = HerdTestServices::forProgram(dm);
        // Copied before the member is replaced: a wrapper that called the member would call itself
        // without end.
        const auto rename = services.changeCowNationalID;
        services.changeCowNationalID = [this, rename](const QString &oldId, const QString &newId) {
            renamedIds << oldId + QStringLiteral(">") + newId;
            return rename(oldId, newId);
        };
        const auto backup = services.internalBackup;
        services.internalBackup = [this, backup] {
            ++backups;
            backup();
        };
        // Replaced outright, not wrapped, so the herd is noted and nothing else happens.
        services.selectHerd = [this](const QString &herd) { selectedHerd = herd; };
    }

    // Writes the set "Test.<type>" for each type given lines, and returns the 103 file's name.
    QString writeSet(const QMap<QString, QStringList> &files)
    {
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QString path = programPath(QStringLiteral("Set/Test.") + it.key());
            QDir().mkpath(QFileInfo(path).path());
            // A type with no lines becomes a file of zero bytes. A type left out of the map gets
            // no file, which the import reports with a different message.
            if (it.value().isEmpty())
                TempFolders::writeFile(path, {});
            else
                writeLines(QStringLiteral("Set/Test.") + it.key(), it.value());
        }
        // Returned even when the map has no 103 entry, so a test can import a set whose lactation
        // file is missing.
        return programPath(QStringLiteral("Set/Test.103"));
    }
    bool importSet(const QString &file)
    {
        HerdTestImport import(dm, services);
        return import.ImportHT(file);
    }
    static QString noTestDays()
    {
        return QStringLiteral(
            "No test day file (104) found.\n\nTest day data will not be updated.");
    }
    static QString noAverages()
    {
        return QStringLiteral(
            "No herd test average file (107) found.\n\nHerd test averages will not be updated.");
    }

    HerdTestServices services;
    QStringList renamedIds;
    QString selectedHerd;
    int backups = 0;
};

} // namespace qw::test

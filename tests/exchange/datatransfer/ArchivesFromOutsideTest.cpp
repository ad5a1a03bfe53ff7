#include "DataTransferFixture.h"

#include "core/Common.h"
#include "platform/Archive.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::test;

namespace {

// Every operation of the page that takes a zip from outside (a herd test, the drug list, NASIS
// bulls and dams, natural bulls) is given one that also holds a Config.Ini pointing at another
// farm, an update script and a "program": it reads its own file from the archive, and the
// farmer's settings, the program folder and the exchange files kept there stay as they were.
class ArchivesFromOutsideTest : public ::testing::Test, public DataTransferFixture {
protected:
    // A zip of the exchange file written under Set/ and of the hostile files.
    QString hostileZip(const QString &exchangeFile)
    {
        const QString config =
            writeLines(QStringLiteral("Hostile/Config.Ini"),
                       {QStringLiteral("[Settings]"), QStringLiteral("DataLocation=/elsewhere")});
        const QString update =
            writeLines(QStringLiteral("Hostile/Update.SQL"), {QStringLiteral("DELETE * FROM Cow")});
        const QString program =
            writeLines(QStringLiteral("Hostile/quillowen"), {QStringLiteral("#!/bin/sh")});
        const QString zip =
            programPath(QStringLiteral("Set/") + QFileInfo(exchangeFile).completeBaseName()
                        + QStringLiteral(".zip"));
        archive::writeZip(zip, QStringList{config, exchangeFile, update, program});
        return zip;
    }
    QString bulls(int n)
    {
        QStringList lines;
        for (int i = 1; i <= n; ++i)
            lines << QStringLiteral("105")
                         + left(QStringLiteral("N%1").arg(i, 8, 10, QLatin1Char('0')), 9)
                         + left(QStringLiteral("B%1").arg(i), 12) + left({}, 15)
                         + left(QStringLiteral("bull %1").arg(i), 40);
        return writeLines(QStringLiteral("Set/Bulls.105"), lines);
    }
    int count(const QString &sql) { return farm.scalar(sql).toInt(); }
};

TEST_F(ArchivesFromOutsideTest, OnlyTheOperationsOwnFileIsTakenFromTheArchive)
{
    const QString config = programPath(QStringLiteral("Config.Ini"));
    const QString dataLocation =
        ReadConfig(QStringLiteral("Settings"), QStringLiteral("DataLocation"), {});
    writeLines(QStringLiteral("Kept.qwx"), {QStringLiteral("a data copy")});
    const QString cow = farm.addCow({.nationalId = QStringLiteral("AU0000012"), .cowId = 12});

    struct Case {
        const char *operation;
        std::function<QString()> exchangeFile;
        std::function<bool(const QString &zip)> run;
        QString imported; // a count that is 1 or more once the file was read
    };
    const Case cases[] = {
        {"herd test",
         [&] {
             return writeSet(
                 {{QStringLiteral("103"),
                   {line103({.cowId = 12, .nationalId = cow}, QStringLiteral("20240101"))}}});
         },
         [&](const QString &zip) {
             prompts.expectInformation(noTestDays()).expectInformation(noAverages());
             return transfer.ImportHerdTestFile(zip);
         },
         QStringLiteral("SELECT Count(*) FROM Lactation")},
        {"drug list",
         [&] {
             return writeLines(QStringLiteral("Set/DrugList.QWD"),
                               {QStringLiteral(" 52406Metacam")});
         },
         [&](const QString &zip) {
             prompts.expectOpenFile(QStringLiteral("Update Drug List"), zip);
             return transfer.UpdateDrugList();
         },
         QStringLiteral("SELECT Count(*) FROM DrugList WHERE ProductID = 52406")},
        {"NASIS dams",
         [&] {
             return writeLines(
                 QStringLiteral("Set/Dams.102"),
                 {cowHead(QStringLiteral("102"), {.herd = QStringLiteral("7654321"),
                                                  .cowId = 5,
                                                  .nationalId = QStringLiteral("DAM000001")})});
         },
         [&](const QString &zip) {
             prompts.expectOpenFile(QStringLiteral("Update NASIS Dams"), zip);
             return transfer.UpdateNasisDams();
         },
         QStringLiteral("SELECT Count(*) FROM NASISDam")},
        {"natural bulls", [&] { return bulls(3); },
         [&](const QString &zip) {
             prompts.expectOpenFile(QStringLiteral("Import Natural Bulls"), zip);
             return transfer.ImportNaturalBulls();
         },
         QStringLiteral("SELECT Count(*) FROM Bull WHERE LocalBullID = BullID")},
        // Too short a list to replace the national bulls: read, refused, and nothing written.
        {"NASIS bulls",
         [&] { return bulls(3); },
         [&](const QString &zip) {
             prompts.expectOpenFile(QStringLiteral("Update NASIS Bulls"), zip)
                 .expectInformation(QStringLiteral("Not a NASIS file or no data in file"));
             return !transfer.UpdateNasisBulls();
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        EXPECT_TRUE(c.run(hostileZip(c.exchangeFile())));
        if (!c.imported.isEmpty()) {
            EXPECT_GE(count(c.imported), 1);
        }
        EXPECT_FALSE(TempFolders::readFile(config).contains(QStringLiteral("/elsewhere")));
        EXPECT_EQ(ReadConfig(QStringLiteral("Settings"), QStringLiteral("DataLocation"), {}),
                  dataLocation);
        EXPECT_EQ(
            QDir(programPath({}))
                .entryList({QStringLiteral("Update.*"), QStringLiteral("quillowen")}, QDir::Files),
            QStringList{});
        EXPECT_TRUE(QFileInfo::exists(programPath(QStringLiteral("Kept.qwx"))));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Cow")), 1);
}

} // namespace

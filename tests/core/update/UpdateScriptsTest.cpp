/*
 * Runs update scripts, text files in the program folder whose lines are SQL statements or
 * bracketed commands, and checks their effects on the database, the settings and the folders. A
 * test writes a script, calls RunUpdateFiles and then looks at the rows, at the files and at what
 * the hooks were told. A .sql file is deleted after it has run, while a .ssq file stays and runs
 * again the next time. When a script fails or is refused, its rows are undone and the file is
 * kept, so that another start can repeat it from the beginning.
 */
#include "core/Common.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/update/UpdateScripts.h"
#include "platform/Progress.h"
#include "support/SmallFarm.h"

#include "support/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace qw;
using qw::test::SmallFarm;
using qw::test::TempFolders;

namespace {

struct UpdateScriptsTest : ::testing::Test {
    SmallFarm farm;
    SilentProgress importWindow;
    QStringList statuses, columnEditorCalls;

    // Each call builds a new object, as a new start of the program would; what carries over is the
    // database, the settings and the files.
    UpdateScripts scripts()
    {
        UpdateScripts::Hooks hooks;
        hooks.status = [this](const QString &text) { statuses.append(text); };
        hooks.columnEditor = [this](const QStringList &parts) {
            columnEditorCalls.append(parts.join('|'));
        };
        return UpdateScripts(farm.data(), importWindow, hooks);
    }
    QString program(const QString &name) { return farm.folders().programFile(name); }
    QString data(const QString &name) { return farm.folders().dataFile(name); }
    void write(const QString &path, const QString &text) { TempFolders::writeFile(path, text); }
    qint64 servers() { return farm.scalar("SELECT Count(*) FROM MailServers").toLongLong(); }
};

TEST_F(UpdateScriptsTest, SqlFilesRunOnceAndSsqFilesStay)
{
    // The plain SQL line that cannot be parsed and the unknown command are passed over, and the
    // lines after them still run: both the setting and the final message arrive.
    write(program("Update.SQL"),
          "-/ Adding servers -/\r\nINSERT INTO MailServers (ISP, Server) VALUES ('a', 'mail.a')\r\n"
          "THIS IS NOT SQL\r\n[RegKey] ShowChangeLog=Yes\r\n[NoSuchCommand] x\r\n"
          "[UpdateMatings] now\r\n[Message] Done\r\n");
    write(program("Keep.ssq"), "INSERT INTO MailServers (ISP, Server) VALUES ('b', 'mail.b')\r\n");
    scripts().RunUpdateFiles();

    EXPECT_FALSE(QFileInfo::exists(program("Update.SQL")));
    EXPECT_TRUE(QFileInfo::exists(program("Keep.ssq")));
    // One row from each file.
    EXPECT_EQ(servers(), 2);
    EXPECT_EQ(ReadConfig("Settings", "ShowChangeLog", ""), "Yes");
    EXPECT_EQ(statuses, QStringList({"Adding servers", "Done"}));
    // "[UpdateMatings]" with more text is no command.
    EXPECT_TRUE(importWindow.caption().isEmpty());

    scripts().RunUpdateFiles();
    // Update.SQL is gone by now, so this run adds a single row, the one from Keep.ssq.
    EXPECT_EQ(servers(), 3);
}

TEST_F(UpdateScriptsTest, AFailingCommandUndoesTheFileAndKeepsItForTheNextStart)
{
    write(program("Update.SQL"), "INSERT INTO MailServers (ISP, Server) VALUES ('a', 'mail.a')\r\n"
                                 "[MoveFile] Missing.txt=There.txt\r\n");
    // Unlike a bad SQL line, a failing file command stops the script, and the row inserted before
    // it is taken back.
    EXPECT_THROW(scripts().RunUpdateFiles(), Error);
    EXPECT_EQ(servers(), 0);
    EXPECT_TRUE(QFileInfo::exists(program("Update.SQL")));

    write(program("Missing.txt"), "x");
    scripts().RunUpdateFiles();
    // The count is 1 and not 2, which shows that the first attempt left no row behind for the
    // retry to double.
    EXPECT_EQ(servers(), 1);
    EXPECT_TRUE(QFileInfo::exists(program("There.txt")));
    EXPECT_FALSE(QFileInfo::exists(program("Update.SQL")));
}

TEST_F(UpdateScriptsTest, LinesThatWouldCutThroughTheScriptsTransactionRefuseTheFile)
{
    // Each of these, run as a line, would end or escape the file's own savepoint: a COMMIT made
    // the rows before it stay, and the retry of the failing file added them a second time.
    for (const char *line :
         {"COMMIT", "  commit transaction;", "END", "ROLLBACK", "BEGIN TRANSACTION", "SAVEPOINT x",
          "RELEASE x", "ATTACH DATABASE 'other.db' AS o", "DETACH o", "VACUUM",
          "/* tidy */ Vacuum"}) {
        SCOPED_TRACE(line);
        // The setting on the first line shows whether anything ran, since a database rollback
        // would not remove it from Config.Ini. The move on the last line fails if it is reached,
        // because Missing.txt does not exist.
        write(program("Update.SQL"),
              QStringLiteral("[RegKey] Before=1\r\n"
                             "INSERT INTO MailServers (ISP, Server) VALUES ('a', 'mail.a')\r\n"
                             "%1\r\n[MoveFile] Missing.txt=There.txt\r\n")
                  .arg(QLatin1String(line)));
        try {
            scripts().RunUpdateFiles();
            ADD_FAILURE() << "ran";
        } catch (const InvalidInput &e) {
            // The message gives the line's number in the file and its text without the outer
            // blanks, so "  commit transaction;" is quoted from its c onwards.
            EXPECT_TRUE(
                e.message().contains(QStringLiteral("line 3, \"%1\"").arg(QString(line).trimmed())))
                << e.message().toStdString();
        }
        EXPECT_EQ(servers(), 0);
        EXPECT_EQ(ReadConfig("Settings", "Before", ""), ""); // refused before any line ran
        EXPECT_TRUE(QFileInfo::exists(program("Update.SQL")));
    }
    // The words inside other statements, and comments, are no reason to refuse.
    write(program("Update.SQL"),
          "-- COMMIT when done\r\n"
          "INSERT INTO MailServers (ISP, Server) VALUES ('END', 'commit')\r\n"
          "UPDATE MailServers SET Server = 'vacuum' WHERE ISP = 'END'\r\n");
    scripts().RunUpdateFiles();
    // The insert with END and commit as values has run, and the comment line did no harm.
    EXPECT_EQ(servers(), 1);
    EXPECT_FALSE(QFileInfo::exists(program("Update.SQL")));
}

TEST_F(UpdateScriptsTest, FileCommandsStayInsideTheirFolder)
{
    // The same name in both folders shows which one a command works on: [DeleteFileData] takes the
    // copy in the data folder and leaves the program's.
    write(program("Old.txt"), "program");
    write(data("Old.txt"), "data");
    write(program("Extras/Keep.txt"), "keep");
    // An empty name or one that leads upwards makes the delete commands do nothing, without an
    // exception. The backslash in New\Sub is read as a folder separator.
    write(program("Update.SQL"), "[DeleteFileData] Old.txt\r\n[DeleteTree] \r\n[DeleteTree] ..\r\n"
                                 "[DeleteFile] ../Old.txt\r\n[CreateDir] New\\Sub\r\n");
    scripts().RunUpdateFiles();
    EXPECT_TRUE(QFileInfo::exists(program("Old.txt")));
    EXPECT_FALSE(QFileInfo::exists(data("Old.txt")));
    EXPECT_TRUE(QFileInfo::exists(program("Extras/Keep.txt")));
    EXPECT_TRUE(QFileInfo(program("New/Sub")).isDir());

    write(program("Update.SQL"), "[MoveFile] Old.txt=../Escaped.txt\r\n");
    // A move out of the folder throws, where the deletes above were passed over, and the source
    // file stays in place.
    EXPECT_THROW(scripts().RunUpdateFiles(), InvalidInput);
    EXPECT_TRUE(QFileInfo::exists(program("Old.txt")));

    // The last of these begins inside the folder but climbs out again: a/.. is the folder itself,
    // and the second .. its parent.
    for (const QString &bad :
         {QString(), QString(".."), QString("../x"), QString("/etc"), QString("a/../..")})
        EXPECT_TRUE(PathInside(ProgramFolder, bad).isEmpty()) << bad.toStdString();
    EXPECT_FALSE(PathInside(ProgramFolder, "Settings\\x.txt").isEmpty());
}

TEST_F(UpdateScriptsTest, FilesRunInNameOrderWhateverTheLetterCase)
{
    // The files are created out of name order, and their extensions differ in case from the "SQL"
    // asked for; notes.txt has another extension and is left out.
    write(program("b.sql"), "");
    write(program("A.SQL"), "");
    write(program("c.Sql"), "");
    write(program("notes.txt"), "");
    EXPECT_EQ(UpdateScripts::UpdateFileNames("SQL"), QStringList({"A.SQL", "b.sql", "c.Sql"}));
}

TEST_F(UpdateScriptsTest, ColumnEditorLinesReachTheColumnEditor)
{
    write(program("Update.SQL"), "[ColumnEditor] AddMaskReports,Columns,Mask,0.00\r\n");
    scripts().RunUpdateFiles();
    // The commas separate the parts; the hook joins them with a bar, so the comparison also shows
    // where one part ends and the next begins.
    EXPECT_EQ(columnEditorCalls, QStringList({"AddMaskReports|Columns|Mask|0.00"}));
}

TEST_F(UpdateScriptsTest, UuidCommandFillsMissingIdentifiers)
{
    const QString cow = farm.addCow({.cowId = 5});
    // The command stands alone on its line and does for the scripts what AddUUIDsToCows does when
    // called directly.
    write(program("Update.SQL"), "[UUID]\r\n");
    scripts().RunUpdateFiles();
    EXPECT_EQ(farm.cow(cow).value("UUID").toString().length(), 36);
}

} // namespace

/*
 * Exercises the file helpers on real files in a temporary folder that is new for each test. A test
 * writes its files, calls one helper and then looks at the disk, or expects InOutError where the
 * helper must refuse. The wildcard matcher is also tested alone, from a table that needs no disk.
 */
#include "core/Errors.h"
#include "core/FileUtils.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;
using qw::test::TempFolders;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir_.filePath(name); }
    // Names such as tree/sub/b.txt are passed without making the folders first, so this relies on
    // writeFile to create them.
    void write(const QString &name, const QString &text)
    {
        TempFolders::writeFile(path(name), text);
    }
    QString read(const QString &name) const { return TempFolders::readFile(path(name)); }
    bool exists(const QString &name) const { return QFileInfo::exists(path(name)); }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(FileUtilsTest, CopyAndMoveReplaceTheDestination)
{
    write("a.txt", "new");
    write("b.txt", "old");
    CopyFileOver(path("a.txt"), path("b.txt"));
    EXPECT_EQ(read("b.txt"), "new");
    EXPECT_TRUE(exists("a.txt"));

    write("c.txt", "older");
    // A read-only destination must not stop the move. The file left there is the moved one, so it
    // is writable again.
    SetReadOnly(path("c.txt"));
    MoveFileOver(path("a.txt"), path("c.txt"));
    EXPECT_FALSE(exists("a.txt"));
    EXPECT_EQ(read("c.txt"), "new");
    EXPECT_TRUE(QFileInfo(path("c.txt")).permissions() & QFile::WriteOwner);
}

TEST_F(FileUtilsTest, AFailedCopyOrMoveLeavesTheDestinationAlone)
{
    write("keep.txt", "precious");
    EXPECT_THROW(CopyFileOver(path("missing.txt"), path("keep.txt")), InOutError);
    EXPECT_THROW(MoveFileOver(path("missing.txt"), path("keep.txt")), InOutError);
    EXPECT_EQ(read("keep.txt"), "precious");
    // The error text must name the file and give the system's reason, so that a user can tell what
    // went wrong.
    try {
        CopyFileOver(path("keep.txt"), path("no/such/folder/x.txt"));
        ADD_FAILURE() << "copied into a missing folder";
    } catch (const InOutError &e) {
        EXPECT_TRUE(e.message().contains("x.txt")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("No such file")) << e.message().toStdString();
    }
    // Moving a file onto itself keeps it.
    MoveFileOver(path("keep.txt"), path("keep.txt"));
    EXPECT_EQ(read("keep.txt"), "precious");
}

TEST_F(FileUtilsTest, MoveAcrossFileSystemsCopiesAndDeletes)
{
    // /dev/shm is a separate file system on most Linux machines; skip where it is not.
    QTemporaryDir other(QStringLiteral("/dev/shm/qw-move-XXXXXX"));
    if (!other.isValid())
        GTEST_SKIP() << "no second file system to move across";
    write("m.txt", "moved");
    const QString dest = other.filePath("m.txt");
    // A plain rename cannot cross file systems, so the move has to copy the file and then delete
    // the source.
    MoveFileOver(path("m.txt"), dest);
    EXPECT_FALSE(exists("m.txt"));
    EXPECT_EQ(TempFolders::readFile(dest), "moved");
}

TEST_F(FileUtilsTest, DeleteIfExistsAndFileSizeOf)
{
    EXPECT_NO_THROW(DeleteIfExists(path("missing.txt")));
    EXPECT_EQ(FileSizeOf(path("missing.txt")), -1);
    write("five.txt", "12345");
    EXPECT_EQ(FileSizeOf(path("five.txt")), 5);
    write("empty.txt", "");
    EXPECT_EQ(FileSizeOf(path("empty.txt")), 0);
    // A folder has no file size and gives -1 like a missing file, while an empty file gives 0.
    EXPECT_EQ(FileSizeOf(dir_.path()), -1);
    DeleteIfExists(path("five.txt"));
    EXPECT_FALSE(exists("five.txt"));
    // A missing file is no error, but a path that exists and cannot be removed as a file is.
    EXPECT_THROW(DeleteIfExists(dir_.path()), InOutError);
}

TEST_F(FileUtilsTest, SameTextFilesComparesLinesWithLetterCase)
{
    // Line ends do not count, so CR LF and LF files are equal. A changed capital or an extra line
    // makes them differ.
    write("a.txt", "one\r\ntwo\r\n");
    write("b.txt", "one\ntwo\n");
    write("c.txt", "one\r\nTwo\r\n");
    write("d.txt", "one\r\ntwo\r\nthree\r\n");
    EXPECT_TRUE(SameTextFiles(path("a.txt"), path("b.txt")));
    EXPECT_FALSE(SameTextFiles(path("a.txt"), path("c.txt")));
    EXPECT_FALSE(SameTextFiles(path("a.txt"), path("d.txt")));
    EXPECT_THROW(SameTextFiles(path("a.txt"), path("none.txt")), InOutError);
}

TEST_F(FileUtilsTest, DeleteFilesByMaskIgnoresLetterCase)
{
    for (const char *name : {"a.SQL", "b.sql", "c.SSQ", ".hidden.sql", "Update.sql.bak", "noext"})
        write(name, "x");
    // The mask must cover the whole name, so Update.sql.bak stays, and a leading dot does not hide
    // a file from it.
    DeleteFilesByMask(path("*.sql"));
    EXPECT_FALSE(exists("a.SQL"));
    EXPECT_FALSE(exists("b.sql"));
    EXPECT_FALSE(exists(".hidden.sql"));
    EXPECT_TRUE(exists("c.SSQ"));
    EXPECT_TRUE(exists("Update.sql.bak"));
    DeleteFilesByMask(path("?.ss?"));
    EXPECT_FALSE(exists("c.SSQ"));
    // *.* also takes noext, which has no dot.
    DeleteFilesByMask(path("*.*"));
    // Without the Hidden flag a dot file left behind would go unnoticed.
    EXPECT_TRUE(QDir(dir_.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_NO_THROW(DeleteFilesByMask(path("missing/*.*")));
}

TEST_F(FileUtilsTest, DeleteFilesByMaskRefusesAMatchingFolder)
{
    write("x1.tmp", "x");
    // The folder matches x*.tmp as well. The call must fail before it deletes anything, which is
    // why x1.tmp is still there.
    QDir(dir_.path()).mkdir("x2.tmp");
    EXPECT_THROW(DeleteFilesByMask(path("x*.tmp")), InOutError);
    EXPECT_TRUE(exists("x1.tmp"));
}

TEST(FileMask, Wildcards)
{
    struct Case {
        const char *name, *mask;
        bool matches;
    };
    // The date masks are written in pieces because two question marks followed by a dash form a
    // trigraph. Each ? takes exactly one character, so 2024-3-05 fails, and square brackets are
    // plain characters here.
    const Case cases[] = {
        {"Master.mdb", "*.mdb", true},
        {"MASTER.MDB", "master.*", true},
        {"2024-03-05.mdb",
         "????"
         "-??"
         "-??.mdb",
         true},
        {"2024-3-05.mdb",
         "????"
         "-??"
         "-??.mdb",
         false},
        {"noext", "*.*", true},
        {"a.b.c", "*.c", true},
        {"abc", "a*b*c", true},
        {"acb", "a*b*c", false},
        {"Groups.zip", "*s.zip", true},
        {"Groups.zip2", "*.zip", false},
        {"[x].txt", "[x].txt", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(matchesFileMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

TEST_F(FileUtilsTest, DeleteTreeRemovesTheFolderWithEverythingInIt)
{
    write("tree/a.txt", "x");
    write("tree/sub/b.txt", "x");
    write("tree/.dot/c.txt", "x");
    write("tree/sub/deeper/d.txt", "x");
    // A read-only file deep in the tree must not stop the removal.
    SetReadOnly(path("tree/sub/b.txt"));
    DeleteTree(path("tree"));
    EXPECT_FALSE(exists("tree"));
    EXPECT_NO_THROW(DeleteTree(path("tree")));
}

TEST_F(FileUtilsTest, ReadOnlyFlag)
{
    write("r.txt", "x");
    // A new QFileInfo is made on each call because one object may keep the permissions it read
    // earlier.
    const auto writable = [&] {
        return bool(QFileInfo(path("r.txt")).permissions() & QFile::WriteOwner);
    };
    SetReadOnly(path("r.txt"));
    EXPECT_FALSE(writable());
    EXPECT_TRUE(QFileInfo(path("r.txt")).permissions() & QFile::ReadOwner);
    ClearReadOnly(path("r.txt"));
    EXPECT_TRUE(writable());
    EXPECT_THROW(SetReadOnly(path("missing.txt")), InOutError);
}

TEST_F(FileUtilsTest, ResolvePathFindsEachPartWhateverItsCase)
{
    write("Settings/Sub/Pedigree.SQL", "x");
    struct Case {
        const char *relative, *expected;
    };
    // Backslashes and doubled or trailing separators are accepted. A part found on disk takes the
    // spelling on disk; from the first part not found, the given spelling is kept, as in
    // Settings/Missing/Sub/x.txt.
    const Case cases[] = {
        {"settings\\SUB\\pedigree.sql", "Settings/Sub/Pedigree.SQL"},
        {"Settings/Sub/Pedigree.SQL", "Settings/Sub/Pedigree.SQL"},
        {"SETTINGS\\New.txt", "Settings/New.txt"}, // a new file in a found folder
        {"settings\\Missing\\Sub\\x.txt", "Settings/Missing/Sub/x.txt"},
        {"settings\\\\sub\\", "Settings/Sub"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolvePath(dir_.path(), c.relative), path(c.expected)) << c.relative;
    EXPECT_EQ(resolvePath(dir_.path() + "/", "SETTINGS"), path("Settings"));
    // An absolute second path is resolved by itself and the base folder is ignored.
    EXPECT_EQ(resolvePath("/ignored", dir_.path() + "/settings"), path("Settings"));
}

/*
 * Checks zip writing, listing, verifying and extracting against real files in a temporary folder.
 * Ordinary archives are made with writeZip(), while writeRaw() drives libarchive directly so that
 * entry names reach the archive unaltered. The tests look at the folder afterwards as well as at
 * the return value or the ArchiveError, since an operation that fails must leave no new file
 * behind and must keep an older archive.
 */
#include "platform/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::archive;

namespace {

class ArchiveTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir_.filePath(name); }
    // Creates the parent folders first, so a name such as in/sub/Cows.txt works in an empty
    // folder, and returns the full path, ready for the file list of writeZip().
    QString write(const QString &name, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path(name);
    }
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static QStringList names(const QList<Entry> &entries)
    {
        QStringList out;
        for (const Entry &e : entries)
            out << e.name;
        return out;
    }
    // An archive written with entries as given, also those this program never writes: names
    // that climb out of their folder and links.
    void writeRaw(const QString &zip, const QList<QPair<QByteArray, QByteArray>> &entries,
                  const QByteArray &linkName = {})
    {
        struct archive *a = archive_write_new();
        archive_write_set_format_zip(a);
        ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path(zip)).constData()),
                  ARCHIVE_OK);
        for (const auto &[name, content] : entries) {
            struct archive_entry *e = archive_entry_new();
            archive_entry_set_pathname(e, name.constData());
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_perm(e, 0644);
            archive_entry_set_size(e, content.size());
            archive_write_header(a, e);
            archive_write_data(a, content.constData(), size_t(content.size()));
            archive_entry_free(e);
        }
        // The link goes in last, after the ordinary entries, so a reader that wrote files as it
        // went would already have written those before meeting it.
        if (!linkName.isEmpty()) {
            struct archive_entry *e = archive_entry_new();
            archive_entry_set_pathname(e, linkName.constData());
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_symlink(e, "/etc/passwd");
            archive_entry_set_perm(e, 0777);
            archive_write_header(a, e);
            archive_entry_free(e);
        }
        archive_write_close(a);
        archive_write_free(a);
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(ArchiveTest, WritesAFlatArchiveAndExtractsItByBareNames)
{
    const QByteArray big(3 * 1024 * 1024, 'x');
    // Cows.txt and cows.TXT come from different folders but have the same bare name when case is
    // ignored. One entry remains, in the first one's position with the later one's spelling and
    // content.
    const QStringList files{write("in/sub/Cows.txt", "cows"), write("in/Big.bin", big),
                            write("other/cows.TXT", "later cows")};
    QList<int> percents;
    QDir().mkpath(path("out"));
    writeZip(path("out/Backup.QWX"), files, [&](int p) { percents << p; });
    EXPECT_FALSE(QFileInfo::exists(path("out/.Backup.QWX.part")));
    // The later file of a name replaces the earlier.
    EXPECT_EQ(names(listEntries(path("out/Backup.QWX"))), (QStringList{"cows.TXT", "Big.bin"}));
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.first(), 0);
    EXPECT_EQ(percents.last(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));

    verify(path("out/Backup.QWX"));
    // The mask ignores case as well: *.txt picks cows.TXT and leaves Big.bin out.
    const QStringList written = extract(path("out/Backup.QWX"), path("x"), "*.txt");
    EXPECT_EQ(written, QStringList{path("x/cows.TXT")});
    EXPECT_EQ(read("x/cows.TXT"), "later cows");
    extract(path("out/Backup.QWX"), path("x"));
    EXPECT_EQ(read("x/Big.bin"), big);
}

TEST_F(ArchiveTest, AnArchiveOfAnEmptyFolderReadsAsEmpty)
{
    writeZip(path("empty.zip"), QStringList{});
    EXPECT_TRUE(listEntries(path("empty.zip")).isEmpty());
    verify(path("empty.zip"));
    EXPECT_TRUE(extract(path("empty.zip"), path("x")).isEmpty());
    EXPECT_TRUE(QFileInfo(path("x")).isDir());
}

TEST_F(ArchiveTest, AFailedWriteLeavesTheOldArchive)
{
    writeZip(path("a.zip"), QStringList{write("one.txt", "1")});
    EXPECT_THROW(writeZip(path("a.zip"), QStringList{path("missing.txt")}), ArchiveError);
    EXPECT_EQ(names(listEntries(path("a.zip"))), QStringList{"one.txt"});
    // QDir::Hidden matters here: a partial file with a leading dot, as in .a.zip.part, would
    // otherwise stay out of the listing.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"a.zip", "one.txt"}));
}

TEST_F(ArchiveTest, EntriesInFoldersLandInTheTargetFolderByName)
{
    writeRaw("nested.zip", {{"Data/Master.db", "db"}, {"Groups/", ""}, {"a\\b\\c.txt", "c"}});
    extract(path("nested.zip"), path("x"));
    EXPECT_EQ(QDir(path("x")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Master.db", "c.txt"}));
}

TEST_F(ArchiveTest, HostileArchivesAreRefusedWholeBeforeAnythingIsWritten)
{
    const struct {
        const char *what;
        QList<QPair<QByteArray, QByteArray>> entries;
        QByteArray link;
    } cases[] = {
        {"a name that climbs out", {{"good.txt", "g"}, {"../evil.txt", "e"}}, {}},
        {"a name that climbs out with backslashes",
         {{"good.txt", "g"}, {"a\\..\\..\\evil.txt", "e"}},
         {}},
        {"an absolute path", {{"good.txt", "g"}, {"/tmp/evil.txt", "e"}}, {}},
        {"a drive letter", {{"good.txt", "g"}, {"C:\\evil.txt", "e"}}, {}},
        {"a link", {{"good.txt", "g"}}, "link.txt"},
    };
    for (const auto &c : cases) {
        const QString zip = QStringLiteral("hostile.zip");
        QFile::remove(path(zip));
        writeRaw(zip, c.entries, c.link);
        EXPECT_THROW(extract(path(zip), path("target")), ArchiveError) << c.what;
        EXPECT_THROW(verify(path(zip)), ArchiveError) << c.what;
        EXPECT_FALSE(QFileInfo::exists(path("target/good.txt"))) << c.what;
        // Seen from target, ../evil.txt is evil.txt beside it. So is a\..\..\evil.txt: into a,
        // back to target, then up once more.
        EXPECT_FALSE(QFileInfo::exists(path("evil.txt"))) << c.what;
    }
}

TEST_F(ArchiveTest, DamagedAndForeignFilesAreReported)
{
    write("notazip.zip", "just some text, not an archive at all");
    EXPECT_THROW(listEntries(path("notazip.zip")), ArchiveError);
    EXPECT_THROW(extract(path("missing.zip"), path("x")), ArchiveError);

    QByteArray content;
    // The multiplication scatters the numbers (0, 7919, 5831 and so on), which keeps the text from
    // compressing to almost nothing, so the middle of the zip lies in the file's data.
    for (int i = 0; i < 20000; ++i)
        content += QByteArray::number(i * 7919 % 10007);
    writeZip(path("good.zip"), QStringList{write("data.txt", content)});
    QFile f(path("good.zip"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(f.size() / 2);
    // Overwrites bytes in place without changing the length, so only reading the entry's data can
    // show the damage.
    f.write("DAMAGE!DAMAGE!DAMAGE!");
    f.close();
    EXPECT_THROW(verify(path("good.zip")), ArchiveError);
    EXPECT_THROW(extract(path("good.zip"), path("y")), ArchiveError);
    EXPECT_FALSE(QFileInfo::exists(path("y/data.txt")));
}

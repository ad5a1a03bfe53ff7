/*
 * Gives a test its own folder tree and points the program-wide paths and the registry store at it.
 * The constructor saves the old settings, makes the folders and switches over; the destructor
 * switches back. As those settings are global, objects whose lives overlap must end in the reverse
 * order of their making. The copy methods fill the tree from the folder named by QW_RESOURCES_DIR,
 * and only when a test calls them.
 */
#include "support/TempFolders.h"

#include "core/FileUtils.h"
#include "core/SharedGlobals.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace qw::test {
namespace {

// Copies files with their relative paths: Sub/a.txt under from becomes Sub/a.txt under to. Only
// files are walked, so empty subfolders are not carried over.
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite, so an earlier copy has to go first.
        QFile::remove(target);
        QFile::copy(source, target);
    }
}

} // namespace

TempFolders::TempFolders()
    : savedProgramFolder_(ProgramFolder),
      savedDataPath_(DataPath),
      savedUserStateFolder_(UserStateFolder),
      savedRegistryFile_(Registry::storeFile())
{
    // EXPECT rather than ASSERT, because the ASSERT macros return from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(root_.isValid());
    // The data folder is Data under the root and holds a Data folder of its own, hence Data/Data.
    // mkpath makes the parents too.
    for (const char *folder : {"Program", "Data/Data", "Data/Reports", "Data/Groups", "User"})
        QDir(root_.path()).mkpath(QString::fromLatin1(folder));
    ProgramFolder = programFolder();
    DataPath = dataFolder();
    UserStateFolder = userStateFolder();
    Registry::setStoreFile(root_.filePath(QStringLiteral("User/Registry.ini")));
}

TempFolders::~TempFolders()
{
    // This body runs before root_ is destroyed, so the settings no longer point into the temporary
    // tree when QTemporaryDir removes it.
    ProgramFolder = savedProgramFolder_;
    DataPath = savedDataPath_;
    UserStateFolder = savedUserStateFolder_;
    Registry::setStoreFile(savedRegistryFile_);
}

QString TempFolders::programFolder() const
{
    return root_.filePath(QStringLiteral("Program"));
}
QString TempFolders::dataFolder() const
{
    return root_.filePath(QStringLiteral("Data"));
}
QString TempFolders::userStateFolder() const
{
    return root_.filePath(QStringLiteral("User"));
}

QString TempFolders::programFile(const QString &relativePath) const
{
    return resolvePath(programFolder(), relativePath);
}

QString TempFolders::dataFile(const QString &relativePath) const
{
    return resolvePath(dataFolder(), relativePath);
}

void TempFolders::writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed ASSERT leaves only this function; the calling test runs on, marked as failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text::toWindows1252(text));
}

QString TempFolders::readFile(const QString &path)
{
    QString content;
    text::readTextFile(path, content);
    return content;
}

void TempFolders::copyShippedFiles() const
{
    const QString resources = qEnvironmentVariable("QW_RESOURCES_DIR");
    // With an empty value the paths below would start at the root of the file system, as in
    // /Settings.
    ASSERT_FALSE(resources.isEmpty()) << "QW_RESOURCES_DIR is not set";
    for (const char *folder : {"Settings", "Queries", "Defs"}) {
        const QString name = QString::fromLatin1(folder);
        copyFolder(resources + QLatin1Char('/') + name, programFolder() + QLatin1Char('/') + name);
    }
}

void TempFolders::copyShippedDataFiles() const
{
    const QString resources = qEnvironmentVariable("QW_RESOURCES_DIR");
    ASSERT_FALSE(resources.isEmpty()) << "QW_RESOURCES_DIR is not set";
    // The constructor has already made both folders; copying adds to them and replaces files of
    // the same name.
    for (const char *folder : {"Groups", "Reports"}) {
        const QString name = QString::fromLatin1(folder);
        copyFolder(resources + QLatin1Char('/') + name, dataFolder() + QLatin1Char('/') + name);
    }
}

} // namespace qw::test

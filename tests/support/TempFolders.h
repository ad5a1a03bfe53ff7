#pragma once

#include <QString>
#include <QTemporaryDir>

namespace qw::test {

// A temporary program folder (Config.Ini, Settings, Queries, Defs), data folder (with its Data,
// Reports and Groups folders), per-user settings folder and registry store, set into the
// program-wide settings for the life of the object; what they were before is put back afterwards.
//
//     qw::test::TempFolders folders;   // one line, first in a test or fixture
class TempFolders {
public:
    TempFolders();
    ~TempFolders();
    TempFolders(const TempFolders &) = delete;
    TempFolders &operator=(const TempFolders &) = delete;

    QString programFolder() const;
    QString dataFolder() const;
    QString userStateFolder() const;

    // Paths under the folders ("Settings\Pedigree.SQL" may use either separator).
    QString programFile(const QString &relativePath) const;
    QString dataFile(const QString &relativePath) const;

    // Writes a file (folders made as needed) as Windows-1252 bytes with the text as given.
    static void writeFile(const QString &path, const QString &text);
    static QString readFile(const QString &path);

    // Copies the shipped Settings, Queries and Defs folders into the program folder.
    void copyShippedFiles() const;
    // Copies the shipped Groups and Reports folders into the data folder, as a new data folder
    // receives them.
    void copyShippedDataFiles() const;

private:
    QTemporaryDir root_;
    QString savedProgramFolder_;
    QString savedDataPath_;
    QString savedUserStateFolder_;
    QString savedRegistryFile_;
};

} // namespace qw::test

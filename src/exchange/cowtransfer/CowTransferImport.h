#pragma once

#include "exchange/cowtransfer/TransferFiles.h"

#include <QString>
#include <QTemporaryDir>
#include <array>
#include <memory>
#include <stdexcept>

namespace qw {

class Progress;
class Tdm;

namespace cowtransfer {

// One group of the import's boxes: the level ("Import Cows", "Import Dams", "Import Grand
// Dams") and its four tables.
struct LevelChoice {
    bool level = false;
    TableOptions tables;
    bool operator==(const LevelChoice &) const = default;
};
using LevelChoices = std::array<LevelChoice, 3>; // cow, dam, grand-dam

// Reads a transfer archive from another installation into this database, level by level (cows,
// dams, grand-dams), a move's weighings with the events: a cow already here (same national ID, or same herd, number and birth date)
// is replaced with all her data, a herd row of the same code is replaced, a lactation of the same
// cow and calving date is replaced. The whole import is one action: a file that cannot be read
// whole into its table stops it with "Error in <file>" and nothing changed.
//
// Only the CSV files a transfer archive holds are taken from it, into a folder of the import's
// own; an archive with anything else (a path, a script) is refused before anything is unpacked.
class CowTransferImport {
public:
    CowTransferImport(Tdm &data, Progress &gauge, Progress &unzipping);
    ~CowTransferImport();

    // "&Select Transfer File": unpacks the archive and sets found() and choice to what it holds.
    // False (the farmer told why) for an archive that is refused; another extension than .zip
    // does nothing and gives false.
    bool SelectFile(const QString &zipPath);
    // The files found for each level; a box is enabled only when its files were found.
    const LevelChoices &found() const { return found_; }
    // The boxes as ticked, within what was found.
    LevelChoices choice;

    // "&Import": true when the archive was read in; false after "Error in <file>".
    bool TransferIn();

    // Loads one unpacked file into one table (with SetAltered the cows get the import's time as
    // their change time). False when the file is not there. Raises ImportRefused for a file that
    // cannot be read whole into the table.
    bool ImportFile(const QString &pathAndFile, const QString &tableName, bool setAltered);
    // Deletes, with everything that belongs to them, the cows whose NationalID the statement gives.
    void DeleteCows(const QString &strSQL);

    QString unpackedFile(const QString &name) const;

private:
    void importLevel(const QString &prefix, const LevelChoice &level, bool setAltered);
    void importWeighings();

    Tdm &data_;
    Progress &gauge_;
    Progress &unzipping_;
    std::unique_ptr<QTemporaryDir> unpacked_;
    LevelChoices found_{};
};

// A file of the archive that does not fit its table (a truncated line, an unknown column, a
// value its column cannot hold, an insert the database refused).
class ImportRefused : public std::runtime_error {
public:
    explicit ImportRefused(const QString &fileName)
        : std::runtime_error(fileName.toStdString()),
          fileName_(fileName)
    {
    }
    const QString &fileName() const { return fileName_; }

private:
    QString fileName_;
};

} // namespace cowtransfer
} // namespace qw

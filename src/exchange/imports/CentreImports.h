#pragma once

#include "exchange/HerdTestImport.h"
#include "exchange/imports/ImportContext.h"

#include <QDate>
#include <QString>
#include <functional>

namespace qw {

// Runs body as one import: one transaction, committed when body returns true and none of its
// statements failed. An error or a failed statement undoes everything, tells the farmer ("The
// import was stopped and nothing was changed.") and gives false; so does body returning false.
bool RunImport(const ImportContext &context, const std::function<bool()> &body);

// The single-kind record files the recording centre sends besides the herd test: breeding
// values (.202 / .211), workabilities (.106), classifications (.114), herdbook numbers,
// national IDs, NLIS tags, cow details and new cows (all from a .102 animal file), matings
// (.108) and national IDs of natural bulls (work table 105). Each import takes the chosen file,
// reads the file of its record type with the same base name into its work table, applies it
// and drops the work table, as one transaction; it returns false when the record file is
// missing or the import was stopped, with nothing changed.
class CentreImports {
public:
    CentreImports(const ImportContext &context, HerdTestServices services);

    bool ImportABV(const QString &fileName);
    bool ImportWorkabilities(const QString &fileName);
    bool ImportClass(const QString &fileName);
    // Clears a defect code that a row of work table 114 repeats, keeping its first column.
    void RemoveDuplicateDefects();
    bool ImportHerdbook(const QString &fileName);
    bool ImportCowNationalID(const QString &fileName);
    // NLIS tags of the file replace the cows' tags.
    bool ImportNLIS(const QString &fileName);
    bool ImportCowDetails(const QString &fileName);
    // Mating events from .108 (or from work table 108 when exists108). Only mating codes are
    // taken; a sire not on file becomes "#UNKNOWN"; a mating already recorded (cow, day, code)
    // is replaced.
    bool ImportMatings(const QString &fileName, bool exists108);
    // New cows (and their new herds) from .102.
    bool CowMerge(const QString &fileName);
    // National IDs of natural bulls known by bull ID, from work table 105 read by the caller.
    bool ImportBullNationalID();
    // Gives the one bull of that bull ID (and date of birth, when valid) a new national ID;
    // false when not exactly one bull matches.
    bool UpdateBullNationalID(const QString &nationalId, const QString &bullId,
                              const QDate &dateOfBirth);

private:
    // Reads the record file of type (fileName's base name + "." + type) into work table type;
    // false when there is no such file.
    bool readWorkTable(const QString &fileName, const QString &type, const QString &status);
    void runScript(const QString &name);
    void drop(const QString &table);
    bool sql(const QString &statement);

    ImportContext context_;
    HerdTestServices services_;
};

} // namespace qw

#pragma once

#include <QString>
#include <QStringList>

namespace qw {

// The column editor's file operations on report definition files (see ReportDefinitionFile.h):
// a definition's first section (Settings) is never a column and is never renumbered. They use
// nothing of the editor window, so update scripts call them too. `pathAndFile` is a full file
// name, `path` a folder and `fileList` names of files in it.
//
// An operation that cannot read or write its file shows "An error has occurred : " and the
// reason, and changes nothing in that file. Each file is read once and written once, whole. The
// operations over a list of files return false when any file could not be written.

// The names of the folder's report definitions (*.ini in any letter case), in name order.
void FillList(const QString &path, QStringList &list);

// The key's text, or defaultValue when the file, the section or the key is missing.
QString IniReadData(const QString &pathAndFile, const QString &section, const QString &ident,
                    const QString &defaultValue);
// Writes the key when the section exists or createIfMissing; otherwise does nothing.
bool IniSaveData(const QString &pathAndFile, const QString &section, const QString &ident,
                 const QString &value, bool createIfMissing);
bool IniSaveDataFiles(const QString &path, const QStringList &fileList, const QString &section,
                      const QString &ident, const QString &value, bool createIfMissing);

bool IniSectionExists(const QString &pathAndFile, const QString &section);
// The section's Position; -1 when the section or the key is missing or not a whole number.
int IniGetPosition(const QString &pathAndFile, const QString &section);
bool IniSectionErase(const QString &pathAndFile, const QString &section);

// Adds change to every column's Position that is startPos or more. Only positions of 0 or more
// move (a column without a position stays without one); all positions are read before any is
// changed. A Position that is not a whole number is left as it stands, reported once, and the
// other columns are still renumbered.
bool IniRenumber(const QString &pathAndFile, int startPos, int change);

// Removes the column and closes the gap it leaves in the positions after it.
bool IniEraseSection(const QString &pathAndFile, const QString &section);
bool IniEraseSectionFiles(const QString &path, const QStringList &fileList, const QString &section);

// A column's ten keys, in the order a definition holds them.
struct ColumnKeys {
    QString position, name, data, width, justify, orderSql, expression, mask, selected, dataType;
};

// Writes the ten keys into the section (creating it), Position first.
bool IniSectionAdd(const QString &pathAndFile, const QString &section, const ColumnKeys &keys);
// Inserts a new column at its position: the columns from that position on move one place on.
// A section that exists already is left unchanged. A Position that is not a whole number raises
// InvalidInput before anything is written.
bool IniAddSection(const QString &pathAndFile, const QString &section, const ColumnKeys &keys);
bool IniAddSectionFiles(const QString &path, const QStringList &fileList, const QString &section,
                        const ColumnKeys &keys);

// Positions 0, 1, 2 ... for the columns in the order they stand in the file.
bool IniPositionRebuild(const QString &pathAndFile);
bool IniPositionRebuildFiles(const QString &path, const QStringList &fileList);

// Writes one key, creating the section when needed.
bool IniReportKeyAdd(const QString &pathAndFile, const QString &section, const QString &keyName,
                     const QString &data);

// The grid of the editor: one row per column section (the first section left out), with the
// section name and the ten keys, sorted by Position as a number.
struct ColumnRow {
    QString section;
    ColumnKeys keys;
};
QList<ColumnRow> ReadColumnRows(const QString &pathAndFile);

// The full name of a file of the list in its folder; empty when the name would leave the folder.
QString ColumnFilePath(const QString &path, const QString &fileName);

// One "[ColumnEditor]" command of an update script, its argument split at ",": parts[0] names
// the operation ("PositionRebuildGroups", "EraseSectionGroups", "EraseSectionReports",
// "AddColumnGroups", "AddMaskGroups", "AddMaskReports", "AddKey"), the rest are its arguments
// (missing ones are empty). The folder operations apply to every report definition of
// dataFolder's Groups or Reports folder. An unknown operation does nothing. Raises InOutError when
// a layout file could not be written (each file's error has been shown), so that the update
// script stops and is kept.
void RunColumnEditorCommand(const QString &dataFolder, const QStringList &parts);

} // namespace qw

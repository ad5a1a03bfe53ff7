/*
 * Edits the ini files that lay out report columns, where the sections after the first are the
 * columns and their Position keys give the order. An edit loads the file, changes it in memory and
 * writes it back through save(), which shows and counts a failure. The operations over a list of
 * files go through forEachFile, which judges the outcome by that shared count.
 * RunColumnEditorCommand translates a script command into these operations and throws if the count
 * rose meanwhile.
 */
#include "shell/maintenance/ColumnFiles.h"

#include "core/Errors.h"
#include "platform/IniDocument.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace qw {

namespace {

const QString kPosition = QStringLiteral("Position");

void showError(const QString &message)
{
    prompter().error(QStringLiteral("An error has occurred : ") + message);
}

// Files that could not be written (or named no file of their folder) since the program started:
// the operations over a list of files tell their callers whether every file was written by
// comparing the count before and after.
int writeFailures = 0;

// Must be constructed before the work it judges, since it compares with the count at that moment.
// The counter only rises and is not reset, so guards can nest: the one in RunColumnEditorCommand
// also sees what fails inside forEachFile.
class WriteFailures {
public:
    WriteFailures() : start_(writeFailures) {}
    bool any() const { return writeFailures != start_; }

private:
    int start_;
};

bool save(const IniDocument &doc, const QString &pathAndFile)
{
    QString why;
    if (doc.save(pathAndFile, &why))
        return true;
    // Counted as well as returned, because the operations over several files drop the result of
    // each file and look only at the count.
    ++writeFailures;
    showError(QStringLiteral("Cannot write %1: %2")
                  .arg(QDir::toNativeSeparators(pathAndFile),
                       why.isEmpty() ? QStringLiteral("unknown error") : why));
    return false;
}

// The column sections: every section but the first.
QStringList columnSections(const IniDocument &doc)
{
    QStringList sections = doc.sections();
    if (!sections.isEmpty())
        sections.removeFirst();
    return sections;
}

// Blanks around the number are accepted; an empty text, "3.5" or a number too large for an int
// gives no value.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Renumbers in memory; the text of a Position that is not a whole number is returned, else
// empty.
QString renumber(IniDocument &doc, int startPos, int change)
{
    struct Move {
        QString section;
        int position;
    };
    QList<Move> moves;
    QString bad;
    for (const QString &section : columnSections(doc)) {
        const std::optional<QString> text = doc.value(section, kPosition);
        if (!text)
            continue; // no position: counts as -1, never moves
        const std::optional<int> position = wholeNumber(*text);
        if (!position) {
            // Only the first unreadable text is kept for the message; the remaining columns are
            // still examined and moved.
            if (bad.isEmpty())
                bad = *text;
            continue;
        }
        // With startPos 3 and change 1, positions 1, 3 and 4 become 1, 4 and 5, which frees 3. A
        // negative position stays put even when startPos is negative too.
        if (*position >= 0 && *position >= startPos)
            moves.append({section, *position});
    }
    for (const Move &move : moves)
        doc.setValue(move.section, kPosition, QString::number(move.position + change));
    return bad;
}

void reportBadPosition(const QString &bad)
{
    if (!bad.isEmpty())
        showError(QStringLiteral("'%1' is not a valid integer value").arg(bad));
}

// Writes all ten keys, the empty ones included. Position is stored as the text given, so a caller
// that wants a clean number must prepare it first, as IniAddSection does.
void addKeys(IniDocument &doc, const QString &section, const ColumnKeys &keys)
{
    doc.setValue(section, kPosition, keys.position);
    doc.setValue(section, QStringLiteral("Name"), keys.name);
    doc.setValue(section, QStringLiteral("Data"), keys.data);
    doc.setValue(section, QStringLiteral("Width"), keys.width);
    doc.setValue(section, QStringLiteral("Justify"), keys.justify);
    doc.setValue(section, QStringLiteral("OrderSQL"), keys.orderSql);
    doc.setValue(section, QStringLiteral("Expression"), keys.expression);
    doc.setValue(section, QStringLiteral("Mask"), keys.mask);
    doc.setValue(section, QStringLiteral("Selected"), keys.selected);
    doc.setValue(section, QStringLiteral("DataType"), keys.dataType);
}

// Runs each on every file of the list; false when any could not be written.
template <typename Each>
bool forEachFile(const QString &path, const QStringList &fileList, Each each)
{
    // A file that an operation leaves alone, because a section is missing or already there, is no
    // failure, as it does not raise the count. A failed write does not end the loop either: the
    // files after it are still tried.
    const WriteFailures failures;
    for (const QString &name : fileList) {
        const QString file = ColumnFilePath(path, name);
        if (file.isEmpty()) {
            ++writeFailures;
            showError(QStringLiteral("Not a file of the folder: ") + name);
        } else {
            each(file);
        }
    }
    return !failures.any();
}

} // namespace

// An empty result means the name was refused, so callers must test for it before using the path.
// Both kinds of slash are refused on every platform. Whether the file exists is not looked at.
QString ColumnFilePath(const QString &path, const QString &fileName)
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/'))
        || fileName.contains(QLatin1Char('\\')) || fileName == QLatin1String(".")
        || fileName == QLatin1String(".."))
        return {};
    return QDir(path).filePath(fileName);
}

void FillList(const QString &path, QStringList &list)
{
    list.clear();
    // QDir takes an empty path as the current directory, whose files would otherwise be listed.
    if (path.isEmpty())
        return;
    const QDir dir(path);
    const QStringList all = dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QString &name : all)
        if (name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
            list.append(name);
    // Names that differ only in case compare equal in the first test; the exact comparison then
    // settles them, so the order does not depend on how the folder was read.
    std::sort(list.begin(), list.end(), [&](const QString &a, const QString &b) {
        const int byText = QString::compare(a, b, Qt::CaseInsensitive);
        return byText != 0 ? byText < 0 : a < b;
    });
}

QString IniReadData(const QString &pathAndFile, const QString &section, const QString &ident,
                    const QString &defaultValue)
{
    return IniDocument::load(pathAndFile).value(section, ident).value_or(defaultValue);
}

bool IniSaveData(const QString &pathAndFile, const QString &section, const QString &ident,
                 const QString &value, bool createIfMissing)
{
    IniDocument doc = IniDocument::load(pathAndFile);
    // This false means there was nothing to do and leaves the failure count alone, unlike the
    // false from save(). IniSaveDataFiles therefore still reports success for files without the
    // section.
    if (!createIfMissing && !doc.sectionExists(section))
        return false;
    doc.setValue(section, ident, value);
    return save(doc, pathAndFile);
}

bool IniSaveDataFiles(const QString &path, const QStringList &fileList, const QString &section,
                      const QString &ident, const QString &value, bool createIfMissing)
{
    return forEachFile(path, fileList, [&](const QString &file) {
        IniSaveData(file, section, ident, value, createIfMissing);
    });
}

bool IniSectionExists(const QString &pathAndFile, const QString &section)
{
    return IniDocument::load(pathAndFile).sectionExists(section);
}

int IniGetPosition(const QString &pathAndFile, const QString &section)
{
    const std::optional<QString> text = IniDocument::load(pathAndFile).value(section, kPosition);
    // -1 stands for a missing position and for one that is not a whole number, so the caller
    // cannot tell the two apart.
    return text ? wholeNumber(*text).value_or(-1) : -1;
}

// Leaves the other positions as they are, so a gap remains; IniEraseSection is the one that closes
// it.
bool IniSectionErase(const QString &pathAndFile, const QString &section)
{
    IniDocument doc = IniDocument::load(pathAndFile);
    if (!doc.removeSection(section))
        return false;
    return save(doc, pathAndFile);
}

bool IniRenumber(const QString &pathAndFile, int startPos, int change)
{
    IniDocument doc = IniDocument::load(pathAndFile);
    const QString bad = renumber(doc, startPos, change);
    // Saved before the bad position is reported, so the columns that could move are already on
    // disk when the message appears. A bad position does not change the result, which tells only
    // whether the file was written.
    const bool saved = save(doc, pathAndFile);
    reportBadPosition(bad);
    return saved;
}

bool IniEraseSection(const QString &pathAndFile, const QString &section)
{
    IniDocument doc = IniDocument::load(pathAndFile);
    if (!doc.sectionExists(section))
        return false;
    // Has to be read before the section is removed, as it decides which columns move up.
    const std::optional<QString> text = doc.value(section, kPosition);
    const int position = text ? wholeNumber(*text).value_or(-1) : -1;
    doc.removeSection(section);
    // A column without a position leaves no gap to close.
    QString bad;
    // Erasing the column at 2 from positions 0 to 4 moves 3 and 4 to 2 and 3.
    if (position >= 0)
        bad = renumber(doc, position, -1);
    const bool saved = save(doc, pathAndFile);
    reportBadPosition(bad);
    return saved;
}

bool IniEraseSectionFiles(const QString &path, const QStringList &fileList, const QString &section)
{
    return forEachFile(path, fileList,
                       [&](const QString &file) { IniEraseSection(file, section); });
}

// Neither looks for an existing section nor shifts the other columns; IniAddSection does both.
bool IniSectionAdd(const QString &pathAndFile, const QString &section, const ColumnKeys &keys)
{
    IniDocument doc = IniDocument::load(pathAndFile);
    addKeys(doc, section, keys);
    return save(doc, pathAndFile);
}

bool IniAddSection(const QString &pathAndFile, const QString &section, const ColumnKeys &keys)
{
    const std::optional<int> position = wholeNumber(keys.position);
    // Thrown before the file is loaded, so a bad position in the request changes nothing. Bad
    // positions already in the file are only reported, after saving.
    if (!position)
        throw InvalidInput(QStringLiteral("'%1' is not a valid integer value").arg(keys.position));
    IniDocument doc = IniDocument::load(pathAndFile);
    if (doc.sectionExists(section))
        return false;
    // Room is made while the new section is not yet in the document, so it is not shifted itself.
    // Adding at 2 to columns 0 to 3 moves 2 and 3 to 3 and 4, and the new column takes 2.
    const QString bad = renumber(doc, *position, 1);
    ColumnKeys written = keys;
    // Stores the parsed number rather than the text, so " 2 " is written as "2".
    written.position = QString::number(*position);
    addKeys(doc, section, written);
    const bool saved = save(doc, pathAndFile);
    reportBadPosition(bad);
    return saved;
}

bool IniAddSectionFiles(const QString &path, const QStringList &fileList, const QString &section,
                        const ColumnKeys &keys)
{
    // Checked here as well as in IniAddSection, so that the error comes before the first file, and
    // even when the list is empty.
    if (!wholeNumber(keys.position))
        throw InvalidInput(QStringLiteral("'%1' is not a valid integer value").arg(keys.position));
    return forEachFile(path, fileList,
                       [&](const QString &file) { IniAddSection(file, section, keys); });
}

bool IniPositionRebuild(const QString &pathAndFile)
{
    IniDocument doc = IniDocument::load(pathAndFile);
    int position = 0;
    // Numbers from 0 in the order the sections stand in the file, whatever their old positions: 5,
    // 1, 1 become 0, 1, 2. This also gives a number to columns whose position was missing or
    // unreadable.
    for (const QString &section : columnSections(doc))
        doc.setValue(section, kPosition, QString::number(position++));
    return save(doc, pathAndFile);
}

bool IniPositionRebuildFiles(const QString &path, const QStringList &fileList)
{
    return forEachFile(path, fileList, [](const QString &file) { IniPositionRebuild(file); });
}

bool IniReportKeyAdd(const QString &pathAndFile, const QString &section, const QString &keyName,
                     const QString &data)
{
    return IniSaveData(pathAndFile, section, keyName, data, true);
}

QList<ColumnRow> ReadColumnRows(const QString &pathAndFile)
{
    const IniDocument doc = IniDocument::load(pathAndFile);
    QList<ColumnRow> rows;
    for (const QString &section : columnSections(doc)) {
        auto key = [&](const char *name) {
            return doc.value(section, QString::fromLatin1(name)).value_or(QString());
        };
        rows.append(
            {section,
             {key("Position"), key("Name"), key("Data"), key("Width"), key("Justify"),
              key("OrderSQL"), key("Expression"), key("Mask"), key("Selected"), key("DataType")}});
    }
    // Sorted by Position as a number; a position that is not one sorts first, as 0 would.
    std::stable_sort(rows.begin(), rows.end(), [](const ColumnRow &a, const ColumnRow &b) {
        // Compared as numbers, so 10 follows 9 and not 1. The sort is stable, so columns sharing a
        // position keep their order in the file.
        return a.keys.position.trimmed().toInt() < b.keys.position.trimmed().toInt();
    });
    return rows;
}

void RunColumnEditorCommand(const QString &dataFolder, const QStringList &parts)
{
    // An argument left off the end of the command reads as empty instead of indexing past the
    // list.
    const auto part = [&parts](int i) { return i < parts.size() ? parts.at(i) : QString(); };
    // Only the command word is trimmed; the arguments keep their blanks.
    const QString command = part(0).trimmed();
    // A layout that cannot be written ends the update script's run (which keeps the script for
    // the next start); every file's own error has been shown.
    const WriteFailures failures;
    const auto check = [&] {
        if (failures.any())
            throw InOutError(QStringLiteral("\"[ColumnEditor] %1\" could not write every report "
                                            "layout; the update stops here.")
                                 .arg(parts.join(QLatin1Char(','))));
    };
    const QString groups = QDir(dataFolder).filePath(QStringLiteral("Groups"));
    const QString reports = QDir(dataFolder).filePath(QStringLiteral("Reports"));
    const auto filesOf = [](const QString &folder) {
        QStringList files;
        FillList(folder, files);
        return files;
    };
    // The names are compared with their exact case, and a command that matches none of them does
    // nothing and raises no error.
    if (command == QLatin1String("PositionRebuildGroups")) {
        IniPositionRebuildFiles(groups, filesOf(groups));
    } else if (command == QLatin1String("EraseSectionGroups")) {
        IniEraseSectionFiles(groups, filesOf(groups), part(1));
    } else if (command == QLatin1String("EraseSectionReports")) {
        IniEraseSectionFiles(reports, filesOf(reports), part(1));
    } else if (command == QLatin1String("AddColumnGroups")) {
        // Commas separate the command's arguments, so an ORDER BY list comes with ";" between its keys.
        const ColumnKeys keys{
            part(2), part(3), part(4),
            part(5), part(6), QString(part(7)).replace(QLatin1Char(';'), QLatin1Char(',')),
            part(8), part(9), part(10),
            part(11)};
        // A layout that already has the section is left as it is, so running the kept script again
        // neither adds the column twice nor shifts the others a second time. A missing or
        // unreadable position throws InvalidInput before any file is changed.
        IniAddSectionFiles(groups, filesOf(groups), part(1), keys);
    } else if (command == QLatin1String("AddMaskGroups")) {
        IniSaveDataFiles(groups, filesOf(groups), part(1), part(2), part(3), true);
    } else if (command == QLatin1String("AddMaskReports")) {
        // Unlike AddMaskGroups, this does not create the section: only reports that already show
        // the column get the key.
        IniSaveDataFiles(reports, filesOf(reports), part(1), part(2), part(3), false);
    } else if (command == QLatin1String("AddKey")) {
        const QString file = ColumnFilePath(reports, part(1) + QStringLiteral(".Ini"));
        if (file.isEmpty())
            throw InvalidInput(
                QStringLiteral("\"%1\" cannot name a report definition").arg(part(1)));
        IniReportKeyAdd(file, part(2), part(3), part(4));
    }
    // Comes after the whole command, so one file that cannot be written does not keep the others
    // from being updated.
    check();
}

} // namespace qw

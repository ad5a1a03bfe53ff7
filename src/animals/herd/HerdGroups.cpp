/*
 * Carries out the actions on animal groups, each of which is a row of table Groups with a txt file
 * for its statement and an ini file, both under the group's name. Saving, renaming and deleting
 * start from the group that services_ holds as current, and reopenGroups brings services_ and the
 * dataset qGroups back to one group after the table changed. Conditions set in the editor reach
 * the cow list at once through BuildQuery, but the file only through saveQueryAs. Saves and
 * deletions set RecalcGroups in the settings, and the next RecalcGroups call counts the totals
 * again.
 */
#include "animals/herd/HerdGroups.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/Tdm.h"
#include "core/db/ControlsSuspended.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"
#include "shell/GroupFiles.h"
#include "shell/GroupNames.h"
#include "shell/ListReport.h"
#include "shell/MainServices.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/report/ListPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qw {

namespace {

const QString kGroups = QStringLiteral("Groups");
const QString kGroupName = QStringLiteral("GroupName");

// The columns the printed cow list adds to the cow's own.
const QString kReportColumns = QStringLiteral(
    "SELECT Cow.*, "
    "IIf(IsNull(Cow.DryOffDate) AND Cow.Status NOT IN ('Sold','Dead'), "
    "Int(Now()-Cow.CalvingDate+1), Int(Cow.DryOffDate-Cow.CalvingDate)) AS DaysInMilk, "
    "IIf(IsNull(Cow.TerminationDate), DateDiff('m',Cow.DateOfBirth,Now()), "
    "DateDiff('m',Cow.DateOfBirth,Cow.TerminationDate)) AS AgeInMonths, "
    "IIf(Not IsNull(Cow.LastMatingDate) AND Not IsNull(Cow.LastMatingSireID) AND "
    "Cow.Status = 'In Milk' AND IsNull(Cow.DryOffDate), "
    "Cow.LastMatingDate+Options.Gestation-Options.DaysDry, Null) AS DryOffDue, "
    "IIf(Not IsNull(Cow.LastMatingDate) AND Cow.Status NOT IN ('Sold','Dead'), "
    "Cow.LastMatingDate+21, Null) AS NextCycleDue, "
    "IIf(Not IsNull(Cow.LastMatingDate) AND Not IsNull(Cow.LastMatingSireID) AND "
    "Cow.Status NOT IN ('Sold','Dead'), Cow.LastMatingDate+Options.Gestation, Null) "
    "AS ExCalvingDate, "
    "IIf(Not IsNull(Cow.LastMatingDate) AND Not IsNull(Cow.LastMatingSireID) AND "
    "Cow.Status NOT IN ('Sold','Dead'), Round((Now()-Cow.LastMatingDate)/7), Null) "
    "AS WeeksInCalf, "
    "IIf(Not IsNull(Cow.LastMatingDate) AND Not IsNull(Cow.LastMatingSireID) AND "
    "Cow.Status NOT IN ('Sold','Dead'), Int(Now()-Cow.LastMatingDate), Null) AS DaysInCalf, "
    "IIf(Not IsNull(Cow.LastMatingDate) AND Not IsNull(Cow.LastMatingSireID) AND "
    "Cow.Status NOT IN ('Sold','Dead'), Int(Cow.LastMatingDate-Cow.CalvingDate), Null) "
    "AS CalvingToConception");

// The path a group of this name gets in the Groups folder, spelt as given (a rename that only
// changes letter case names another file).
QString newGroupPath(const QString &groupName, const QString &extension)
{
    const QString folder = QFileInfo(GroupFilePath(AllAnimalsEverInHerd())).absolutePath();
    return folder + QLatin1Char('/') + groupName + QLatin1Char('.') + extension;
}

QString quoted(const QString &name)
{
    return QLatin1Char('\'') + name + QLatin1Char('\'');
}

QString protectedMessage(const QString &name)
{
    return QStringLiteral("Group ") + quoted(name)
           + QStringLiteral(" Can not be changed or deleted.");
}

DatabaseError notAdded(const QString &name)
{
    return DatabaseError(QStringLiteral("Group ") + quoted(name)
                         + QStringLiteral(" could not be added."));
}

} // namespace

// A group's name is also the base name of its files, so characters that Windows does not take in a
// file name are refused, as are the separators that would lead to another folder. "Dry cows"
// passes; "Dry/Late", ".Dry" and "Dry " do not. Whether the name is already taken is a separate
// test, groupExists.
bool ValidGroupName(const QString &name)
{
    if (name.isEmpty() || name != name.trimmed() || name.startsWith(QLatin1Char('.'))
        || name.endsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    return true;
}

QString InvalidGroupNameMessage()
{
    return QStringLiteral("A group name can not hold any of \\ / : * ? \" < > | "
                          "or begin or end with a dot.");
}

QString GroupExistsMessage(const QString &name)
{
    return QStringLiteral("Group '") + name + QStringLiteral("'Already Exists.");
}

HerdGroups::HerdGroups(HerdView &view, MainServices &services, Tdm &data)
    : editor(data),
      view_(view),
      services_(services),
      dm_(data)
{
}

QString HerdGroups::currentGroup() const
{
    return services_.CurrentGroup();
}

// --- the group list ----------------------------------------------------------------------------

void HerdGroups::FillGroupList()
{
    const QString herd = services_.CurrentHerd();
    db::Dataset &groups = dm_.qGroups;
    groups.open();
    // The names are copied out first, so the loop below does not depend on the dataset while table
    // Groups is being updated.
    QStringList names;
    const int column = groups.checkedFieldIndex(kGroupName);
    for (int row = 0; row < groups.recordCount(); ++row)
        names << groups.value(row, column).toString();

    Progress &gauge = dm_.gaugeProgress();
    if (!herd.isEmpty()) {
        db::Transaction action(dm_.db);
        for (const QString &name : names) {
            // A group whose file is missing or whose statement fails keeps its total; the
            // others are still counted.
            // The rows of the cow list itself, counted.
            QString count;
            try {
                count = QStringLiteral("SELECT Count(*) AS Total FROM (")
                        + GroupCowListLines(name, herd).join(QLatin1Char(' ')) + QLatin1Char(')');
            } catch (const InOutError &) {
                count.clear();
            }
            if (!count.isEmpty()) {
                SwallowedFailures::Expected expected(dm_.swallowed);
                const qint64 total = dm_.GetSQLInteger(count, QStringLiteral("Total"));
                // Zero is a real count and is stored; a negative result is taken as no count, and
                // the old total stays.
                if (total >= 0)
                    dm_.RunSQLParams(
                        QStringLiteral("UPDATE Groups SET Total = ? WHERE GroupName = ?"),
                        {total, name});
            }
            gauge.step();
        }
        action.commit();
    }
    groups.refresh();
}

// Recounts the totals only when the setting RecalcGroups is "Y", which SaveGroup, SaveGroupAs and
// DeleteGroup write. The group current at the start is located again after the count, so the list
// ends on the same group.
void HerdGroups::RecalcGroups()
{
    if (ReadConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), QStringLiteral("N"))
        != QLatin1String("Y"))
        return;
    db::Dataset &groups = dm_.qGroups;
    Progress &gauge = dm_.gaugeProgress();
    view_.SetBusy(true);
    const QString remembered = currentGroup();
    try {
        const db::ControlsSuspended suspended(groups);
        groups.open();
        gauge.start(QStringLiteral("Checking Group Numbers"), qMax(groups.recordCount() - 1, 0));
        FillGroupList();
        groups.locate(kGroupName, remembered, db::LocateOption::CaseInsensitive);
    } catch (...) {
        gauge.hide();
        view_.SetBusy(false);
        throw;
    }
    services_.ShowGroupCount();
    // Reset only after the count went through: an error leaves "Y" in place, so the next call
    // tries again.
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), QStringLiteral("N"));
    gauge.hide();
    view_.SetBusy(false);
}

// The order counts: services_ must hold the new group first, since DisplayCowListReport and
// LoadQuery both ask it for the current group. When SelectGroup refuses, none of the later steps
// runs.
void HerdGroups::GroupClicked(const QString &groupName)
{
    if (!services_.SelectGroup(groupName))
        return;
    dm_.qGroups.locate(kGroupName, groupName, db::LocateOption::CaseInsensitive);
    DisplayCowListReport();
    if (editor.isOpen())
        LoadQuery();
}

// Swaps the GroupOrder values of the group and its neighbour. If the group has 4 and the one above
// it has 3, moving up leaves the group with 3 and the neighbour with 4.
void HerdGroups::MoveGroup(const QString &groupName, bool up)
{
    db::Dataset &groups = dm_.qGroups;
    {
        const db::ControlsSuspended suspended(groups);
        groups.close();
        groups.open();
        const int row = groups.findRow(kGroupName, groupName, db::LocateOption::CaseInsensitive);
        const int other = up ? row - 1 : row + 1;
        // The first group has no neighbour above and the last none below; then, or when the name
        // is not found, nothing is swapped.
        if (row >= 0 && other >= 0 && other < groups.recordCount()) {
            const int orderColumn = groups.checkedFieldIndex(QStringLiteral("GroupOrder"));
            const int nameColumn = groups.checkedFieldIndex(kGroupName);
            const QVariant a = groups.value(row, orderColumn);
            const QVariant g = groups.value(other, orderColumn);
            const QString otherName = groups.value(other, nameColumn).toString();
            const QString movedName = groups.value(row, nameColumn).toString();
            // One transaction for both updates, as the first alone would leave two groups with the
            // same order.
            db::Transaction action(dm_.db);
            dm_.RunSQLParams(QStringLiteral("UPDATE Groups SET GroupOrder = ? WHERE GroupName = ?"),
                             {a, otherName});
            dm_.RunSQLParams(QStringLiteral("UPDATE Groups SET GroupOrder = ? WHERE GroupName = ?"),
                             {g, movedName});
            action.commit();
        }
    }
    reopenGroups(groupName);
}

// Sets services_ and the dataset qGroups to the same group. The locate comes last, so that it
// decides which row is left current.
void HerdGroups::reopenGroups(const QString &select)
{
    services_.SetGroupOrder();
    services_.SelectGroup(select);
    dm_.qGroups.locate(kGroupName, select, db::LocateOption::CaseInsensitive);
}

// --- the cow list ------------------------------------------------------------------------------

QStringList HerdGroups::ReportLines() const
{
    const QString group = currentGroup();
    // What the list shows (a condition just built in the editor too), without its herd line.
    QStringList source = dm_.qCow.sql().split(QLatin1Char('\n'));
    // Before the cow list has a statement, the group's file stands in for it. Otherwise the last
    // line is dropped when it is the herd condition, because the line for the current herd is
    // added further down.
    if (dm_.qCow.sql().trimmed().isEmpty())
        source = ReadGroupFile(group);
    else if (!source.isEmpty()
             && source.last().trimmed().startsWith(QLatin1String("AND (HerdCode =")))
        source.removeLast();
    // The added columns read Gestation and DaysDry from Options. As no condition joins the two
    // tables, Options has to hold exactly one row: with two, each cow would come out twice.
    QStringList lines{kReportColumns, QStringLiteral("INTO Report"),
                      QStringLiteral("FROM Cow, Options")};
    const QString condition = SplitGroupStatement(source).condition;
    if (!condition.isEmpty())
        lines << WhereCondition(condition);
    lines << HerdConditionLine(services_.CurrentHerd());
    const QString order = GetOrderSQL(kGroups, group);
    if (!order.trimmed().isEmpty())
        lines << QStringLiteral("ORDER BY ") + order;
    return lines;
}

void HerdGroups::SetCowListSQL(bool createReport)
{
    if (!createReport) {
        services_.ApplyGroupQuery();
        return;
    }
    if (!ListReport(kGroups, currentGroup()).fillReport(ReportLines()))
        throw DatabaseError(InvalidGroupMessage(currentGroup()));
    // Runs after the fill, as a column can only be added once the table exists. The database fills
    // it itself with a running number for each row.
    dm_.RunSQL(QStringLiteral("ALTER TABLE Report ADD COLUMN Sample AUTOINCREMENT"));
}

// Fills the cow list before showing it, then sorts it, but only when it is open and GetSortIndex
// gives an order for the group. Both ways out must end with SetBusy(false), or the view would stay
// busy after an error.
void HerdGroups::DisplayCowListReport()
{
    view_.SetBusy(true);
    try {
        const QString group = currentGroup();
        SetCowListSQL(false);
        view_.ShowCowList(group);
        if (dm_.qCow.isOpen() && !GetSortIndex(kGroups, group).isEmpty())
            SortQuery(dm_.qCow, kGroups, group);
        services_.ShowGroupCount();
    } catch (...) {
        view_.SetBusy(false);
        throw;
    }
    view_.SetBusy(false);
}

void HerdGroups::Print(int layout)
{
    const QString group = currentGroup();
    SetCowListSQL(true);
    PrintGridReport(layout, kGroups, group, QStringLiteral("Cow List"), group);
}

// --- the group editor --------------------------------------------------------------------------

void HerdGroups::OpenGroupsWindow()
{
    // The same command opens and closes the editor. Opening reads the group's file again, so
    // conditions applied earlier but not saved are gone.
    if (editor.isOpen())
        editor.Close();
    else
        editor.Open(currentGroup());
    view_.ShowEditor();
}

void HerdGroups::LoadQuery()
{
    editor.LoadQuery(currentGroup());
    view_.ShowEditor();
}

// A refused input stops before BuildQuery, so the field and the cow list stay as they were. An
// accepted one changes the cow list at once, while the group file waits for SaveGroup or
// SaveGroupAs.
void HerdGroups::Apply(int row, int operatorListIndex, const QStringList &values)
{
    const QString refused = editor.Apply(row, operatorListIndex, values);
    if (!refused.isEmpty()) {
        prompter().error(refused);
        return;
    }
    editor.BuildQuery(services_);
    view_.ShowEditor();
}

void HerdGroups::Clear(int row)
{
    editor.Clear(row);
    editor.BuildQuery(services_);
    view_.ShowEditor();
}

// --- group files -------------------------------------------------------------------------------

bool HerdGroups::isProtected(const QString &groupName) const
{
    auto q = dm_.NewQuery();
    q->setSql(QStringLiteral("SELECT Protected FROM Groups WHERE GroupName = ")
              + QuoteSQL(groupName));
    q->open();
    // A group without a row counts as unprotected, which is what Save As needs for a new name.
    return !q->isEmpty() && q->asBool(QStringLiteral("Protected"));
}

bool HerdGroups::hasGroupRow(const QString &groupName) const
{
    auto q = dm_.NewQuery();
    q->setSql(QStringLiteral("SELECT GroupName FROM Groups WHERE GroupName = ")
              + QuoteSQL(groupName));
    q->open();
    return !q->isEmpty();
}

// A txt file without a row counts as well, so a new group does not overwrite a statement left in
// the folder.
bool HerdGroups::groupExists(const QString &groupName) const
{
    return hasGroupRow(groupName)
           || QFileInfo::exists(GroupFilePath(groupName, QStringLiteral("txt")));
}

// An empty result covers a cancelled prompt, a blank answer and a refused name. The message for a
// refusal has been shown by then, so callers simply return.
QString HerdGroups::askNewName()
{
    const std::optional<QString> answer = prompter().inputText(
        QStringLiteral("Save As"), QStringLiteral("Enter New Group Name"), QString());
    if (!answer)
        return {};
    const QString name = answer->trimmed();
    if (name.isEmpty())
        return {};
    if (!ValidGroupName(name)) {
        prompter().error(InvalidGroupNameMessage());
        return {};
    }
    if (const QString tooLong = GroupNameTooLong(name); !tooLong.isEmpty()) {
        prompter().error(tooLong);
        return {};
    }
    if (groupExists(name)) {
        prompter().error(GroupExistsMessage(name));
        return {};
    }
    return name;
}

// Writes the editor's statement to the file of the named group, which under Save As is not the
// current group. Returns false only for a protected group, after telling the user; a file that
// cannot be written or kept throws instead.
bool HerdGroups::saveQueryAs(const QString &groupName)
{
    if (isProtected(groupName)) {
        prompter().error(QStringLiteral("Group ") + quoted(EscapeAmpersands(groupName))
                         + QStringLiteral(" Can not be changed or deleted.\r\r")
                         + QStringLiteral("Use \"Save As\" and give your group another name"));
        return false;
    }
    // GroupFields may still hold another group's conditions when the editor is closed, so the
    // current group is loaded. An open editor is not reloaded, as that would discard the
    // conditions about to be saved.
    if (!editor.isOpen())
        editor.LoadQuery(currentGroup());
    const QString existing = GroupFilePath(groupName, QStringLiteral("txt"));
    // An existing file keeps its path and the spelling of its name; the path as typed is used only
    // for a new one.
    const QString path =
        QFileInfo::exists(existing) ? existing : newGroupPath(groupName, QStringLiteral("txt"));
    // A file the editor could not take in whole (hand-written, or one it could not read at all)
    // is kept beside the group before the editor's statement replaces it.
    QString keptAs;
    if (QFileInfo::exists(existing)) {
        QStringList old;
        if (GroupFileTooLarge(existing) || !text::readLines(existing, old)
            || !EditorReadsGroupFile(old)) {
            keptAs = existing + QStringLiteral(".bak");
            // QFile::copy does not overwrite, so an older copy has to go first. "Dry.txt" is kept
            // as "Dry.txt.bak", and only the latest such copy remains.
            if (QFileInfo::exists(keptAs) && !QFile::remove(keptAs))
                throw InOutError(QStringLiteral("Cannot replace file \"%1\".")
                                     .arg(QDir::toNativeSeparators(keptAs)));
            // Throws before the write below, so the group's file is untouched when no copy could
            // be made.
            if (!QFile::copy(existing, keptAs))
                throw InOutError(
                    QStringLiteral("Cannot copy file \"%1\" to \"%2\"; the group was not saved.")
                        .arg(QDir::toNativeSeparators(existing), QDir::toNativeSeparators(keptAs)));
        }
    }
    QString why;
    if (!text::writeLines(path, editor.Statement(), text::Encoding::Windows1252, &why))
        throw InOutError(QStringLiteral("Cannot write file \"%1\". %2")
                             .arg(QDir::toNativeSeparators(path), why));
    // Only a group that has no ini file gets a copy of the default one; saving again keeps the
    // group's own.
    if (!QFileInfo::exists(GroupFilePath(groupName, QStringLiteral("ini"))))
        CopyFileOver(GroupFilePath(QStringLiteral("Default"), QStringLiteral("ini")),
                     newGroupPath(groupName, QStringLiteral("ini")));
    if (!keptAs.isEmpty())
        prompter().information(QStringLiteral("The group file held text the group editor could not "
                                              "read. It is kept as \"%1\" in the Groups folder.")
                                   .arg(QFileInfo(keptAs).fileName()));
    prompter().information(QStringLiteral("Group ") + quoted(groupName)
                           + QStringLiteral("\r\rSaved"));
    return true;
}

// Makes the files first and the row second, and removes the files again if a step up to the commit
// throws. Afterwards the editor is loaded even when closed, so that GroupFields matches the new
// group.
void HerdGroups::NewGroup()
{
    const QString name = askNewName();
    if (name.isEmpty())
        return;
    const QString txt = newGroupPath(name, QStringLiteral("txt"));
    const QString ini = newGroupPath(name, QStringLiteral("ini"));
    auto removeFiles = [&] {
        QFile::remove(txt);
        QFile::remove(ini);
    };
    try {
        CopyFileOver(GroupFilePath(AllAnimalsEverInHerd(), QStringLiteral("txt")), txt);
        CopyFileOver(GroupFilePath(QStringLiteral("Default"), QStringLiteral("ini")), ini);
        db::Transaction action(dm_.db);
        // The new group starts as a copy of "All Animals Ever In Herd", with its total.
        dm_.RunSQL(QStringLiteral("INSERT INTO Groups ( Total, GroupName, GroupOrder, Protected ) "
                                  "SELECT Groups.Total, ")
                   + QuoteSQL(name)
                   + QStringLiteral(", 99999, False FROM Groups WHERE Groups.GroupName = ")
                   + QuoteSQL(AllAnimalsEverInHerd()));
        // The INSERT above copies from an existing row, so it adds nothing when Groups has no row
        // for that group. The new row is then added with a total of 0. These values go by the
        // table's column order: name, total, order, protected.
        if (!hasGroupRow(name)
            && !dm_.RunSQLParams(QStringLiteral("INSERT INTO Groups VALUES (?,0,99999,False)"),
                                 {name}))
            throw notAdded(name);
        action.commit();
    } catch (...) {
        removeFiles();
        throw;
    }
    reopenGroups(name);
    editor.LoadQuery(name);
    view_.ShowEditor();
    services_.GroupChange();
}

void HerdGroups::SaveGroup()
{
    // The flag is set only when the file was written, since a refused save changes no total.
    if (saveQueryAs(currentGroup()))
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"),
                    QStringLiteral("Y"));
}

void HerdGroups::SaveGroupAs()
{
    const QString name = askNewName();
    if (name.isEmpty())
        return;
    if (!saveQueryAs(name))
        return;
    // The row is added after the files, with the present group count as its total. If that fails,
    // both files are removed, so that a leftover txt file does not make groupExists refuse the
    // name next time.
    if (!dm_.RunSQLParams(QStringLiteral("INSERT INTO Groups VALUES (?,?,99999,False)"),
                          {name, services_.GroupCount()})) {
        QFile::remove(newGroupPath(name, QStringLiteral("txt")));
        QFile::remove(newGroupPath(name, QStringLiteral("ini")));
        throw notAdded(name);
    }
    reopenGroups(name);
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), QStringLiteral("Y"));
}

void HerdGroups::RenameGroup()
{
    const QString old = currentGroup();
    if (old.isEmpty())
        return;
    if (isProtected(old)) {
        prompter().error(protectedMessage(old));
        return;
    }
    const std::optional<QString> answer =
        prompter().inputText(QStringLiteral("Rename"), QStringLiteral("Enter New Group Name"), old);
    // Compared with case, so "dry" to "Dry" counts as a rename while an unchanged name does
    // nothing.
    if (!answer || answer->trimmed().isEmpty() || answer->trimmed() == old)
        return;
    const QString name = answer->trimmed();
    if (!ValidGroupName(name)) {
        prompter().error(InvalidGroupNameMessage());
        return;
    }
    // When only the letter case changes, the group would be found as its own rival, so the test is
    // skipped.
    if (name.compare(old, Qt::CaseInsensitive) != 0 && groupExists(name)) {
        prompter().error(GroupExistsMessage(name));
        return;
    }

    // The files first, each undone should a later step fail.
    QList<QPair<QString, QString>> moved;
    // Goes backwards through the renames done so far: with txt and ini moved, ini goes back first.
    auto undo = [&moved] {
        for (auto it = moved.crbegin(); it != moved.crend(); ++it)
            QFile::rename(it->second, it->first);
    };
    for (const QString &ext : {QStringLiteral("txt"), QStringLiteral("ini")}) {
        const QString from = GroupFilePath(old, ext);
        if (!QFileInfo::exists(from))
            continue;
        const QString to = newGroupPath(name, ext);
        if (!QFile::rename(from, to)) {
            // The failed file is not yet in moved, so only earlier renames are put back, and table
            // Groups has not been touched.
            undo();
            throw InOutError(
                QStringLiteral("Cannot rename file \"%1\".").arg(QDir::toNativeSeparators(from)));
        }
        moved.append({from, to});
    }
    db::Transaction action(dm_.db);
    const bool renamed = dm_.RunSQLParams(
        QStringLiteral("UPDATE Groups SET GroupName = ? WHERE GroupName = ?"), {name, old});
    if (!renamed) {
        action.rollback();
        undo();
        throw DatabaseError(QStringLiteral("Group ") + quoted(old)
                            + QStringLiteral(" could not be renamed."));
    }
    action.commit();
    reopenGroups(name);
}

void HerdGroups::DeleteGroup()
{
    const QString name = currentGroup();
    if (name.isEmpty())
        return;
    if (isProtected(name)) {
        prompter().error(protectedMessage(name));
        return;
    }
    if (prompter().yesNo(Risk::Destructive,
                         QStringLiteral("Are you sure you wish to delete the group\r\r")
                             + quoted(name) + QStringLiteral("?"))
        != Prompter::Answer::Yes)
        return;
    {
        // The commit comes after the files, so a file that cannot be deleted throws while the
        // row's deletion is not yet committed.
        db::Transaction action(dm_.db);
        if (!dm_.RunSQLParams(QStringLiteral("DELETE * FROM Groups WHERE GroupName = ?"), {name}))
            throw DatabaseError(QStringLiteral("Group ") + quoted(name)
                                + QStringLiteral(" could not be deleted."));
        // Exactly the group's two files.
        for (const QString &ext : {QStringLiteral("txt"), QStringLiteral("ini")}) {
            const QString path = GroupFilePath(name, ext);
            if (QFileInfo::exists(path) && !QFile::remove(path))
                throw InOutError(QStringLiteral("Cannot delete file \"%1\".")
                                     .arg(QDir::toNativeSeparators(path)));
        }
        action.commit();
    }
    services_.SetGroupOrder();
    // The deleted group can no longer be current, so SetGroup runs before the editor is loaded,
    // and currentGroup is asked again because name is out of date from here on.
    services_.SetGroup();
    services_.GroupChange();
    editor.LoadQuery(currentGroup());
    view_.ShowEditor();
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), QStringLiteral("Y"));
}

} // namespace qw

/*
 * Holds the current herd and group and keeps the cow list, qCow, in step with them. HerdSwitch()
 * and GroupSelected() both lead to GroupChange(), which moves qGroups to the group's row;
 * ApplyGroupQuery() then builds the statement from that row and herd_, and ShowGroupCount()
 * signals the number of cows. The order herd, group row, cow list, count therefore matters. Pages
 * join in through hooks, some of which replace a step while others run beside it. Drug renumbering
 * and the vet check calculation work on the same data module, each inside one transaction or
 * action.
 */
#include "shell/MainServices.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/KeptCow.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/ControlsSuspended.h"
#include "core/transactions/Transactions.h"
#include "platform/Prompter.h"
#include "shell/GroupFiles.h"
#include "shell/ReportDefinitionFile.h"

#include <QDir>

namespace qw {

MainServices *mainServices = nullptr;

namespace {

const QString kGroupName = QStringLiteral("GroupName");
constexpr auto kIgnoreCase = db::LocateOption::CaseInsensitive;

void reopen(db::Dataset &ds)
{
    ds.close();
    ds.open();
}

} // namespace

MainServices::MainServices(Tdm &dataModule, QObject *parent) : QObject(parent), dm_(dataModule)
{
    mainServices = this;
    // After a backup, a restore or an import the farmer is back on the cow he was on, found as
    // the window finds any cow.
    KeptCowHooks::Locate = [this](const QString &herdCode, const QString &nationalId) {
        return LocateCow(herdCode, QStringLiteral("NationalID"), nationalId);
    };
}

MainServices::~MainServices()
{
    // The hook holds this object's address, so it must not outlive it. An instance made later has
    // taken over both pointer and hook, and these are then left alone.
    if (mainServices == this) {
        mainServices = nullptr;
        KeptCowHooks::Locate = nullptr;
    }
}

db::Dataset &MainServices::CurrentCow() const
{
    return dm_.qCow;
}

// --- herds -----------------------------------------------------------------------------------

void MainServices::OpenHerdList()
{
    // The herd of the row the reopened list stands on becomes the current one; an empty list or a
    // Null code leaves herd_ as it was.
    reopen(dm_.qHerdList);
    if (!dm_.qHerdList.isEmpty() && !dm_.qHerdList.isNull(QStringLiteral("HerdCode")))
        SetHerd(dm_.qHerdList.asString(QStringLiteral("HerdCode")));
}

// Moves the herd list and signals the choice but does not touch the cow list: the caller has to
// build that again for the new herd.
bool MainServices::SetHerd(const QString &herdCode)
{
    db::Dataset &herds = dm_.qHerdList;
    if (!herds.isOpen() || !herds.locate(QStringLiteral("HerdCode"), herdCode, kIgnoreCase))
        return false;
    // Taken from the row, not the argument: asked for "ab1", it finds "AB1" and herd_ becomes
    // "AB1".
    herd_ = herds.asString(QStringLiteral("HerdCode"));
    emit herdSelected(herd_);
    return true;
}

bool MainServices::SelectFirstHerdWhenNone()
{
    db::Dataset &herds = dm_.qHerdList;
    if (!herds.isOpen() || herds.isEmpty())
        return false;
    // A herd still in the list is kept, and the lookup puts the herd list on its row. True is
    // returned only when a herd was switched to.
    if (!herd_.isEmpty() && herds.locate(QStringLiteral("HerdCode"), herd_, kIgnoreCase))
        return false;
    herds.first();
    const QString first = herds.asString(QStringLiteral("HerdCode"));
    if (first.isEmpty())
        return false;
    HerdSwitch(first);
    return true;
}

void MainServices::HerdSwitch(const QString &herdCode)
{
    // The herd must be set before GroupChange(), which writes herd_ into the cow list's statement.
    SetHerd(herdCode);
    for (const char *table : {"ReproBull", "ReproStaff", "ReproHerd", "ReproStats"})
        dm_.RunSQL(QStringLiteral("DELETE * FROM ") + QLatin1String(table));
    if (hooks.BeforeHerdRefresh)
        hooks.BeforeHerdRefresh();
    GroupChange();
    ShowGroupCount();
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), QStringLiteral("Y"));
    if (hooks.RefreshAfterHerdChange)
        hooks.RefreshAfterHerdChange();
}

// --- groups ----------------------------------------------------------------------------------

void MainServices::setGroupText(const QString &groupName)
{
    // A repeated choice sends no second signal.
    if (group_ == groupName)
        return;
    group_ = groupName;
    emit groupSelected(group_);
}

bool MainServices::SelectGroup(const QString &groupName)
{
    // The exact spelling is tried first, so of two names that differ only in letter case the one
    // asked for is chosen.
    qsizetype index = groupItems_.indexOf(groupName);
    if (index < 0)
        for (qsizetype i = 0; i < groupItems_.size() && index < 0; ++i)
            if (groupItems_.at(i).compare(groupName, Qt::CaseInsensitive) == 0)
                index = i;
    if (index < 0)
        return false;
    setGroupText(groupItems_.at(index));
    return true;
}

void MainServices::GroupSelected(const QString &groupName)
{
    // A name that is not in the list changes nothing, and the cow list is not run again.
    if (SelectGroup(groupName))
        GroupChange();
}

void MainServices::FillGroup()
{
    db::Dataset &groups = dm_.qGroups;
    // Collected here and reported after the commit, so no message waits for an answer while the
    // transaction is open.
    QStringList tooLarge;
    {
        db::Transaction action(dm_.db);
        reopen(groups);
        QStringList kept;
        for (const QString &name : GroupFileNames()) {
            // A file far larger than any group is not made a group, and is not read.
            if (const QString path = GroupFilePath(name); GroupFileTooLarge(path)) {
                // The name stays out of kept, so a row it already has in Groups is deleted below
                // as if the file were gone.
                tooLarge << path;
                continue;
            }
            kept << name;
            // Names are written as literals with inner quotes doubled, so a group named with an
            // apostrophe is kept like any other.
            if (groups.findRow(kGroupName, name, kIgnoreCase) < 0)
                dm_.RunSQL(QStringLiteral("INSERT INTO Groups VALUES (") + QuoteSQL(name)
                           + QStringLiteral(",0,0,False)"));
        }
        // The groups whose file is gone. A group that stays keeps its last count until it is
        // counted again, so the list shows no zeros while the counts are made.
        const int column = groups.checkedFieldIndex(kGroupName);
        // The dataset still holds the rows read at the start, so deleting from the table does not
        // shift the row numbers of this loop. Groups added above are not in it and need no check.
        for (int row = 0; row < groups.recordCount(); ++row)
            if (const QString name = groups.value(row, column).toString();
                !kept.contains(name, Qt::CaseInsensitive))
                dm_.RunSQLParams(QStringLiteral("DELETE FROM Groups WHERE GroupName = ?"), {name});
        action.commit();
    }
    SetGroupOrder();
    for (const QString &path : tooLarge)
        prompter().warning(GroupFileTooLargeMessage(path));
}

void MainServices::SetGroupOrder()
{
    db::Dataset &groups = dm_.qGroups;
    QStringList names;
    {
        const db::ControlsSuspended suspended(groups);
        reopen(groups);
        const int column = groups.checkedFieldIndex(kGroupName);
        for (int row = 0; row < groups.recordCount(); ++row)
            names << groups.value(row, column).toString();
        db::Transaction action(dm_.db);
        // Names are numbered from 1 in the order the dataset gives them: three groups get 1, 2 and
        // 3. The name is filled in last, so a "%1" inside it is not taken for a placeholder.
        for (int i = 0; i < names.size(); ++i)
            dm_.RunSQL(QStringLiteral("UPDATE Groups SET GroupOrder = %1 WHERE GroupName = %2")
                           .arg(i + 1)
                           .arg(QuoteSQL(names.at(i))));
        action.commit();
        reopen(groups);
        groups.first();
    }
    groupItems_ = names;
    emit groupItemsChanged(groupItems_);
    // The chosen group is looked up again in the new list, and the choice is cleared when it is
    // gone.
    if (!SelectGroup(group_))
        setGroupText(QString());
}

void MainServices::SetGroup()
{
    db::Dataset &groups = dm_.qGroups;
    groups.open();
    const QString startup =
        ReadConfig(QStringLiteral("Settings"), QStringLiteral("StartupGroup"), QString());
    // Each step gives way to the next: the configured group, then the standard one, then the row
    // the dataset stands on. The name is set without building the cow list.
    if (startup.isEmpty() || !groups.locate(kGroupName, startup, kIgnoreCase))
        groups.locate(kGroupName, AllAnimalsCurrentlyInHerd(), kIgnoreCase);
    if (!groups.isEmpty())
        SelectGroup(groups.asString(kGroupName));
}

void MainServices::GroupChange()
{
    db::Dataset &groups = dm_.qGroups;
    // ApplyGroupQuery() takes the group from this row in preference to group_, so the row has to
    // move before the list is built.
    if (groups.isOpen() && !group_.isEmpty())
        groups.locate(kGroupName, group_, kIgnoreCase);
    displayCowListReport();
    if (hooks.HerdPageGroupChanged)
        hooks.HerdPageGroupChanged();
    if (hooks.RefreshAfterGroupChange)
        hooks.RefreshAfterGroupChange();
}

void MainServices::ApplyGroupQuery()
{
    db::Dataset &groups = dm_.qGroups;
    // The row comes before group_, which lets applyGroup() try another group's list while group_
    // still names the chosen one.
    const QString name =
        groups.isOpen() && !groups.isEmpty() ? groups.asString(kGroupName) : group_;
    db::Dataset &cows = dm_.qCow;
    if (name.isEmpty()) {
        cows.close();
        return;
    }
    // Built before the close: a group without a file raises here, while the former list is still
    // in place.
    const QStringList lines = GroupCowListLines(name, herd_);
    cows.close();
    cows.setSql(lines);
    // The list's ORDER BY line is dropped; its rows go in cow number order.
    cows.setIndexFieldNames(QStringLiteral("CowID:A"));
    // The error ends here in a message, so callers have to ask isOpen() before they use the list.
    try {
        cows.open();
    } catch (const Error &) {
        prompter().error(InvalidGroupMessage(group_.isEmpty() ? name : group_));
    }
}

void MainServices::ShowGroupCount()
{
    groupCount_ = dm_.qCow.isOpen() ? dm_.qCow.recordCount() : 0;
    emit groupCountChanged(groupCount_);
}

void MainServices::setCowListSQL()
{
    if (hooks.SetCowListSQL)
        hooks.SetCowListSQL(false);
    else
        ApplyGroupQuery();
}

void MainServices::displayCowListReport()
{
    // The hook replaces everything below, the sort and the count included.
    if (hooks.DisplayCowListReport) {
        hooks.DisplayCowListReport();
        return;
    }
    setCowListSQL();
    // In the order of the group's column layout; without a sort key, by cow number.
    db::Dataset &cows = dm_.qCow;
    const QString layout = group_.isEmpty() && dm_.qGroups.isOpen() && !dm_.qGroups.isEmpty()
                               ? dm_.qGroups.asString(kGroupName)
                               : group_;
    if (cows.isOpen() && !GetSortIndex(QStringLiteral("Groups"), layout).isEmpty())
        SortQuery(cows, QStringLiteral("Groups"), layout);
    ShowGroupCount();
}

// Runs another group's list without making it the chosen one: group_ and the count are left to the
// caller. False means that the group is not in the table and the list was not touched.
bool MainServices::applyGroup(const QString &groupName)
{
    db::Dataset &groups = dm_.qGroups;
    if (!groups.isOpen() || !groups.locate(kGroupName, groupName, kIgnoreCase))
        return false;
    setCowListSQL();
    return true;
}

// --- cows ------------------------------------------------------------------------------------

bool MainServices::LocateCow(const QString &herdCode, const QString &searchField,
                             const QString &searchId)
{
    db::Dataset &cows = dm_.qCow;
    const QString previousCow =
        cows.isOpen() && cows.hasField(searchField) ? cows.asString(searchField) : QString();
    const QString previousGroup = group_;

    if (herdCode != herd_) {
        if (dm_.qHerdList.isOpen()
            && dm_.qHerdList.findRow(QStringLiteral("HerdCode"), herdCode, kIgnoreCase) >= 0) {
            SetHerd(herdCode);
            // The cow list of the current group, now for the new herd: reopening the old
            // statement would still hold the old herd's condition.
            setCowListSQL();
            ShowGroupCount();
            WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"),
                        QStringLiteral("Y"));
        } else {
            prompter().error(QStringLiteral("Herd Not Found"));
        }
    }

    bool found = cows.isOpen() && cows.locate(searchField, searchId);
    // A cow outside the current group can still be in the herd, so the widest group is tried next.
    // When that group is already current, a second search would give the same answer.
    if (!found && group_ != AllAnimalsEverInHerd()) {
        cows.disableControls();
        try {
            if (applyGroup(AllAnimalsEverInHerd()))
                found = cows.isOpen() && cows.locate(searchField, searchId);
            if (found) {
                // The choice changes only once the cow is found, so a failed search leaves no
                // trace in it.
                setGroupText(AllAnimalsEverInHerd());
                if (hooks.LoadGroupLayout)
                    hooks.LoadGroupLayout(AllAnimalsEverInHerd());
            } else {
                // The former group's statement has to run again, since the attempt replaced it;
                // the list then returns to the cow it stood on.
                applyGroup(previousGroup);
                setGroupText(previousGroup);
                if (!previousCow.isEmpty() && cows.isOpen())
                    cows.locate(searchField, previousCow);
            }
        } catch (...) {
            // An error, such as a missing group file, must not leave the cow list's controls
            // disabled.
            cows.enableControls();
            throw;
        }
        ShowGroupCount();
        cows.enableControls();
        dm_.ShowCowDetails();
    }
    EnableControls();
    return found;
}

bool MainServices::CowChange()
{
    return hooks.CowChange ? hooks.CowChange() : false;
}

void MainServices::MoveCow(CowMove move, bool suspend)
{
    db::Dataset &cows = dm_.qCow;
    if (cows.isOpen()) {
        if (suspend)
            DisableControls();
        switch (move) {
        case CowMove::First: cows.first(); break;
        case CowMove::Prior: cows.prior(); break;
        case CowMove::Next: cows.next(); break;
        case CowMove::Last: cows.last(); break;
        }
        if (suspend)
            EnableControls();
    }
    // Runs even when the cow list is closed and nothing moved.
    CowChange();
}

// --- other services --------------------------------------------------------------------------

QStringList MainServices::FillReports()
{
    QStringList reports;
    // Hidden files are listed too. Each name loses its last four characters, so "rptCow.rpt" gives
    // "rptCow".
    const QDir folder(dataFile(QStringLiteral("Reports")));
    for (const QString &file : folder.entryList(QDir::Files | QDir::Hidden))
        if (matchesFileMask(file, QStringLiteral("*.rpt")))
            reports << file.left(file.size() - 4);
    // The templates of the event reports are not reports of their own.
    reports.removeIf([](const QString &name) {
        return name.compare(QLatin1String("rptEvent"), Qt::CaseInsensitive) == 0
               || name.compare(QLatin1String("rptEventsTemplate"), Qt::CaseInsensitive) == 0;
    });
    reports.sort(Qt::CaseInsensitive);
    if (hooks.ShowEventReports)
        hooks.ShowEventReports(reports);
    return reports;
}

bool MainServices::ChangeDrug(int oldId, int newId, DrugClash clash)
{
    if (oldId == newId)
        return true;
    // Asks whether DrugStock has a row for the drug; the amount on hand plays no part.
    const auto stocked = [this](int id) {
        return dm_.GetSQLInteger(
                   QStringLiteral("SELECT Count(*) AS N FROM DrugStock WHERE ProductID = %1")
                       .arg(id),
                   QStringLiteral("N"))
               > 0;
    };
    const bool clashes = stocked(newId);
    // Two stocked drugs under one number would merge their purchases, events and withholding
    // into one drug that nothing can separate again: only the renumbering asks for that.
    if (clashes && clash == DrugClash::Refuse) {
        prompter().information(QStringLiteral("Drug Already Exists In Drug Stock"));
        return false;
    }
    // The columns to renumber. A column that holds a drug's number but is not listed here would go
    // on naming the old drug.
    const struct {
        const char *table;
        const char *column;
    } references[] = {{"DrugStock", "ProductID"},
                      {"DrugReceipt", "ProductID"},
                      {"Event", "DrugID"},
                      {"Cow", "WHMilkDrug"},
                      {"Cow", "WHMeatDrug"}};
    AtomicAction action(dm_);
    // Two stocked drugs are first made one row: with 3 on hand under old number 5 and 4 under new
    // number 9, number 9 gets 7 and row 5 is deleted. Nz counts a Null stock as 0. Otherwise the
    // renumbering below would leave two DrugStock rows with one ProductID.
    if (clashes && stocked(oldId)) {
        dm_.RunSQL(
            QStringLiteral(
                "UPDATE DrugStock SET StockOnHand = Nz(StockOnHand,0) + Nz((SELECT Old.StockOnHand "
                "FROM DrugStock AS Old WHERE Old.ProductID = %2),0) WHERE ProductID = %1")
                .arg(newId)
                .arg(oldId));
        dm_.RunSQL(QStringLiteral("DELETE * FROM DrugStock WHERE ProductID = %1").arg(oldId));
    }
    // Gives, for example, "UPDATE Event SET Event.DrugID = 9 WHERE Event.DrugID = 5". After a
    // merge DrugStock has no row 5 left to change.
    for (const auto &r : references) {
        const QString column = QLatin1String(r.table) + QLatin1Char('.') + QLatin1String(r.column);
        dm_.RunSQL(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 = %4")
                       .arg(QLatin1String(r.table), column)
                       .arg(newId)
                       .arg(oldId));
    }
    action.commit();
    return true;
}

void MainServices::CalcVetCheck()
{
    // The query has no herd condition, so the cows in milk of every herd are taken.
    db::Dataset &inMilk = dm_.qTempStartup;
    inMilk.close();
    inMilk.setSql(QStringLiteral("SELECT * FROM Cow WHERE Status = 'In Milk'"));
    inMilk.open();
    // The cows are copied out and the dataset closed before any is written, so the writes cannot
    // disturb the reading.
    QList<QPair<QString, QDate>> cows;
    for (int row = 0; row < inMilk.recordCount(); ++row) {
        inMilk.setCurrentRow(row);
        cows.append({inMilk.asString(QStringLiteral("NationalID")),
                     inMilk.asDate(QStringLiteral("CalvingDate"))});
    }
    inMilk.close();

    // Each cow's last check is set before the two calculations run, and all of it is committed
    // together.
    db::Transaction action(dm_.db);
    for (const auto &cow : cows)
        TTransactions::SetLastVetCheck(cow.first, cow.second, NoVisibleOestrusDays,
                                       RepeatNoVisibleOestrusDays, PregTestDueDays, VetCheckAll);
    TTransactions::CalcNVO(QString(), NoVisibleOestrusDays, RepeatNoVisibleOestrusDays);
    TTransactions::CalcPregTest(QString(), PregTestDueDays);
    action.commit();
}

// The herd, group, cow and bull lists are not among these and stay open.
void MainServices::ClosePageDatasets()
{
    for (db::Dataset *ds :
         {&dm_.qHerdTestAvg, &dm_.qReceipt,    &dm_.qLactation,    &dm_.qTestDay,  &dm_.qLife,
          &dm_.qPDamLact,    &dm_.qPGPDLact,   &dm_.qPGMDLact,     &dm_.qPedigree, &dm_.qPDamLife,
          &dm_.qPGPDLife,    &dm_.qPGMDLife,   &dm_.qBreed,        &dm_.qTeam,     &dm_.qDrugStock,
          &dm_.qDrugReceipt, &dm_.tbDisease,   &dm_.tbVetCheck,    &dm_.qStaff,    &dm_.qWHDrug,
          &dm_.qUserStatus,  &dm_.qLiveweight, &dm_.qWeightTarget, &dm_.qEvent})
        ds->close();
}

// One list serves both methods below, so whatever is disabled is also enabled again. qGroups is
// not in it; SetGroupOrder() suspends that one itself.
std::array<db::Dataset *, 8> MainServices::mainDatasets() const
{
    return {&dm_.qHerdList, &dm_.qCow,  &dm_.qLactation,   &dm_.qTestDay,
            &dm_.qEvent,    &dm_.qBull, &dm_.qHerdTestAvg, &dm_.qDrugStock};
}

void MainServices::DisableControls()
{
    for (db::Dataset *ds : mainDatasets())
        ds->disableControls();
}

void MainServices::EnableControls()
{
    for (db::Dataset *ds : mainDatasets())
        ds->enableControls();
}

} // namespace qw

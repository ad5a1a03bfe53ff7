/*
 * Builds the report tab's boxes and keeps them in step with the state held in reports_. A farmer's
 * action runs through guarded, which reports a failure and then calls showState to copy the state
 * back into the boxes. Filter boxes go the other way through readFilters, and filling_ keeps
 * changes made by the code from being taken for the farmer's. DisplayEventReport turns the state
 * into SQL, opens qEventRep_ with it and lets the panel show the rows. Column ticks and grouping
 * are kept in the working report's definition file and read back by LoadReportColumnLists.
 */
#include "events/ui/EventReportTab.h"

#include "core/ErrorHandler.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "events/ui/ReportChanged.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "shell/GroupFiles.h"
#include "shell/MainServices.h"
#include "shell/PageHost.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/report/ListPrinting.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/ListReportPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

namespace {

// The class gives report_ the same name, and both go with EventReports::WorkingName, so the list,
// the column ticks and the printout all use one definition. Change them together.
const QString kReports = QStringLiteral("Reports");
const QString kSettings = QStringLiteral("Settings");

// A lookup box: the key in the item data; no row chosen is none.
void fillLookup(QComboBox *box, const QString &sql, const QString &key, const QString &shown)
{
    // Emptying and filling a box moves its current index; the blocker keeps listeners from hearing
    // of it.
    const QSignalBlocker blocker(box);
    box->clear();
    if (!dm)
        return;
    std::unique_ptr<db::Dataset> rows = dm->NewQuery();
    rows->setSql(sql);
    rows->open();
    for (rows->first(); !rows->eof(); rows->next())
        box->addItem(rows->asString(shown), rows->value(key));
    // Qt selects the first row when it is added to an empty box, so the choice has to be taken
    // back; otherwise a filter would seem to be set.
    box->setCurrentIndex(-1);
}

QPushButton *clearButton(QWidget *parent, QComboBox *box, const std::function<void()> &changed)
{
    auto *button = new QPushButton(QStringLiteral("X"), parent);
    button->setToolTip(QStringLiteral("Clear"));
    button->setMaximumWidth(28);
    // The boxes report only the farmer's own picks, through activated, which setCurrentIndex does
    // not emit. So the button has to call changed itself, or the cleared filter would not reach
    // the report.
    QObject::connect(button, &QPushButton::clicked, parent, [box, changed] {
        box->setCurrentIndex(-1);
        changed();
    });
    return button;
}

// While the report is grouped by cow, the columns of the group header are drawn bold on the
// button face.
class GroupColumnDelegate final : public QStyledItemDelegate {
public:
    GroupColumnDelegate(const QSet<QString> &captions, QObject *parent)
        : QStyledItemDelegate(parent),
          captions_(captions)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option from the model first; done later, it could overwrite the
        // font and background set below.
        QStyledItemDelegate::initStyleOption(option, index);
        const QString caption =
            index.model()->headerData(index.column(), Qt::Horizontal).toString();
        if (!captions_.contains(caption))
            return;
        option->font.setBold(true);
        // A selected cell keeps its selection colours and only turns bold.
        if (!(option->state & QStyle::State_Selected))
            option->backgroundBrush = option->palette.button();
    }

private:
    // A reference to the tab's own set, so ticks reloaded by LoadReportColumnLists show at the
    // next paint without a new delegate. An empty set leaves all columns plain.
    const QSet<QString> &captions_;
};

} // namespace

EventReportTab::EventReportTab(PageHost &host, QWidget *parent)
    : QWidget(parent),
      host_(host),
      qEventRep_(QStringLiteral("qEventRep"))
{
    // Must come before the callbacks can run, since they use the panel and boxes made here.
    build();
    reports_.showReport = [this] { DisplayEventReport(); };
    // The lists are reloaded even with no report open, but the grid is laid out again only when
    // there are rows to show.
    reports_.reloadColumns = [this] {
        LoadReportColumnLists();
        if (qEventRep_.isOpen())
            panel->showList();
    };
    // The dataset is closed first, so that showList finds no report open.
    reports_.closeReport = [this] {
        qEventRep_.close();
        panel->showList();
    };
    // FillReports puts the names into the box itself, so the list handed back is empty.
    reports_.fillReports = [this] {
        FillReports();
        return QStringList();
    };
    reports_.askReportChanged = [this](const QString &name, bool isNew) {
        return TfrmReportChanged::ask(name, isNew, this);
    };
}

EventReportTab::~EventReportTab() = default;

void EventReportTab::build()
{
    cmbReports = new QComboBox(this);
    cmbReports->setMinimumContentsLength(20);
    btnReport = new QPushButton(QStringLiteral(" &Report"), this);
    auto *menu = new QMenu(btnReport);
    menu->addAction(QStringLiteral("New"), this, [this] { guarded([this] { reports_.New(); }); });
    menu->addAction(QStringLiteral("Save"), this, [this] { guarded([this] { reports_.Save(); }); });
    menu->addAction(QStringLiteral("Save As"), this,
                    [this] { guarded([this] { reports_.SaveReportAs(); }); });
    menu->addAction(QStringLiteral("Rename"), this,
                    [this] { guarded([this] { reports_.Rename(); }); });
    menu->addAction(QStringLiteral("Delete"), this,
                    [this] { guarded([this] { reports_.Delete(); }); });
    btnReport->setMenu(menu);
    btnModify = new QPushButton(QStringLiteral("&Modify"), this);
    deStart = new DateEntry(this, true);
    deEnd = new DateEntry(this, true);
    btnApply = new QPushButton(QStringLiteral("&Apply"), this);
    btnApply->setToolTip(QStringLiteral("Use Dates"));
    btnApply->setDefault(true);
    btnClear = new QPushButton(QStringLiteral("&Clear"), this);
    btnClear->setToolTip(QStringLiteral("Reset Dates"));
    ckbCalving =
        new QCheckBox(QStringLiteral("List Events Since Each Cows Current Calving Date"), this);
    // Hidden and in no layout; showState merely mirrors reports_.isNew in it.
    ckbNew = new QCheckBox(QStringLiteral("New"), this);
    ckbNew->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Report Name:"), this));
    top->addWidget(cmbReports);
    top->addWidget(btnReport);
    top->addWidget(btnModify);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("Dates:"), this));
    top->addWidget(deStart);
    top->addWidget(new QLabel(QStringLiteral("->"), this));
    top->addWidget(deEnd);
    top->addWidget(btnApply);
    top->addWidget(btnClear);
    top->addWidget(ckbCalving);
    top->addStretch();

    pnlRepGen = new QTabWidget(this);
    pnlRepGen->addTab(buildEventsTab(), QStringLiteral("Events"));
    pnlRepGen->addTab(buildColumnsTab(), QStringLiteral("Columns"));
    pnlRepGen->setMaximumWidth(360);
    pnlRepGen->hide();

    panel = new ListReportPanel(report_, qEventRep_,
                                ListReportPanel::Print | ListReportPanel::Count, this);
    panel->setCountCaption(QStringLiteral("Events Listed"));
    panel->grid->setItemDelegate(new GroupColumnDelegate(lbGroup_, panel->grid));
    auto *body = new QHBoxLayout;
    body->addWidget(pnlRepGen);
    body->addWidget(panel, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    // The signal activated comes only from a choice by the farmer, so FillReports and showState
    // may set the index without starting a report change.
    connect(cmbReports, &QComboBox::activated, this,
            [this] { guarded([this] { reportChosen(); }); });
    connect(btnModify, &QPushButton::clicked, this,
            [this] { guarded([this] { reports_.Modify(); }); });
    // The dates are read outside guarded: when one cannot be read, nothing is applied and
    // showState does not run, so the text typed stays for correction.
    connect(btnApply, &QPushButton::clicked, this, [this] {
        if (readDates())
            guarded([this] { reports_.Apply(); });
    });
    // A date taken from its box counts for the next showing of the report.
    connect(deStart, &DateEntry::dateChanged, this,
            [this](const QDate &date) { reports_.start = date; });
    connect(deEnd, &DateEntry::dateChanged, this,
            [this](const QDate &date) { reports_.end = date; });
    connect(btnClear, &QPushButton::clicked, this,
            [this] { guarded([this] { reports_.ClearDates(); }); });
    // Unlike activated, toggled also fires when the code sets the box, hence the test of filling_.
    connect(ckbCalving, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            guarded([this, on] { reports_.SinceCalvingChanged(on); });
    });
    connect(panel, &ListReportPanel::applied, this,
            [this] { guarded([this] { DisplayEventReport(); }); });
    connect(panel, &ListReportPanel::printRequested, this,
            [this](int layout) { guarded([this, layout] { print(layout); }); });
    connect(panel, &ListReportPanel::rowClicked, this,
            [this] { guarded([this] { locateRowCow(); }); });
}

QWidget *EventReportTab::buildEventsTab()
{
    auto *tab = new QWidget(this);
    auto *layout = new QGridLayout(tab);
    clbEvents = new QListWidget(tab);
    auto *selectAll = new QPushButton(QStringLiteral("Select All"), tab);
    auto *clearAll = new QPushButton(QStringLiteral("Clear All"), tab);
    dblcEDrug = new QComboBox(tab);
    ckbAllDrugs = new QCheckBox(QStringLiteral("All Drugs"), tab);
    dblcEDisease = new QComboBox(tab);
    cmbCalfSex = new QComboBox(tab);
    // The position in the list is what the filter stores: 0 for M, 1 for F and -1 for no choice.
    // Reordering the items would change the meaning of a stored filter.
    cmbCalfSex->addItems({QStringLiteral("M"), QStringLiteral("F")});
    cmbCalfSex->setCurrentIndex(-1);
    cmbCalfFate = new QComboBox(tab);
    // Stored by position as well: L is 0, S is 1, D is 2 and no choice is -1.
    cmbCalfFate->addItems({QStringLiteral("L"), QStringLiteral("S"), QStringLiteral("D")});
    cmbCalfFate->setCurrentIndex(-1);
    dblcESire = new QComboBox(tab);
    const auto changed = [this] { filterChanged(); };

    layout->addWidget(new QLabel(QStringLiteral("Select events to include."), tab), 0, 0, 1, 3);
    layout->addWidget(clbEvents, 1, 0, 1, 3);
    layout->addWidget(selectAll, 2, 0);
    layout->addWidget(clearAll, 2, 1);
    // The next free grid row, moved on by each filter added: Drug takes row 3, All Drugs 4,
    // Disease 5, Calf Sex 6, Calf Fate 7 and Sire 8. The rows above hold the heading, the event
    // list and its two buttons.
    int row = 3;
    const auto addFilter = [&](const QString &caption, QComboBox *box) {
        layout->addWidget(new QLabel(caption, tab), row, 0);
        layout->addWidget(box, row, 1);
        layout->addWidget(clearButton(tab, box, changed), row, 2);
        ++row;
    };
    addFilter(QStringLiteral("Drug:"), dblcEDrug);
    layout->addWidget(ckbAllDrugs, row++, 1);
    addFilter(QStringLiteral("Disease:"), dblcEDisease);
    addFilter(QStringLiteral("Calf Sex:"), cmbCalfSex);
    addFilter(QStringLiteral("Calf Fate:"), cmbCalfFate);
    addFilter(QStringLiteral("Sire:"), dblcESire);

    connect(clbEvents, &QListWidget::itemChanged, this, [this] {
        if (!filling_)
            filterChanged();
    });
    // Each item changed sends itemChanged. With filling_ set those signals are ignored, and one
    // filterChanged at the end covers them all: 20 events ticked update the report once, not 20
    // times.
    const auto tickAll = [this](bool on) {
        filling_ = true;
        for (int i = 0; i < clbEvents->count(); ++i)
            clbEvents->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        filling_ = false;
        filterChanged();
    };
    connect(selectAll, &QPushButton::clicked, this, [tickAll] { tickAll(true); });
    connect(clearAll, &QPushButton::clicked, this, [tickAll] { tickAll(false); });
    for (QComboBox *box : {dblcEDrug, dblcEDisease, cmbCalfSex, cmbCalfFate, dblcESire})
        connect(box, &QComboBox::activated, this, changed);
    connect(ckbAllDrugs, &QCheckBox::toggled, this, [this] {
        if (!filling_)
            filterChanged();
    });
    return tab;
}

QWidget *EventReportTab::buildColumnsTab()
{
    auto *tab = new QWidget(this);
    auto *layout = new QVBoxLayout(tab);
    clbFields = new QListWidget(tab);
    ckbGroupByCow = new QCheckBox(QStringLiteral("Group Report By Cow:"), tab);
    clbGroupFields = new QListWidget(tab);
    layout->addWidget(new QLabel(QStringLiteral("Please select columns to display"), tab));
    layout->addWidget(clbFields, 2);
    layout->addWidget(ckbGroupByCow);
    layout->addWidget(new QLabel(QStringLiteral("Select Group Display Columns"), tab));
    layout->addWidget(clbGroupFields, 1);
    // Both lists share columnTicked; the flag tells it whether the tick belongs to the group
    // header, which needs more than a new layout of the grid.
    connect(clbFields, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!filling_)
            guarded([this, item] { columnTicked(item, false); });
    });
    connect(clbGroupFields, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!filling_)
            guarded([this, item] { columnTicked(item, true); });
    });
    connect(ckbGroupByCow, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_)
            guarded([this, on] { groupByCowToggled(on); });
    });
    return tab;
}

void EventReportTab::guarded(const std::function<void()> &action)
{
    // Qt does not support exceptions passing through its signal handling, so whatever an action
    // throws is caught here and handed to the application's handler.
    try {
        action();
    } catch (...) {
        HandleApplicationException(std::current_exception());
    }
    // Runs after a failure too, so the boxes go back to what reports_ really holds and not to what
    // the farmer tried to set.
    showState();
}

void EventReportTab::SetERepList()
{
    // Without an open database the lists stay as they are, and a later call can fill them.
    if (!dm || !dm->DatabaseOpen())
        return;
    reports_.items = EventReportItems();
    fillLookup(dblcEDrug,
               QStringLiteral("SELECT ProductID, ShortName FROM DrugStock ORDER BY ShortName"),
               QStringLiteral("ProductID"), QStringLiteral("ShortName"));
    fillLookup(dblcEDisease,
               QStringLiteral("SELECT DiseaseID, DiseaseName FROM Disease ORDER BY DiseaseName"),
               QStringLiteral("DiseaseID"), QStringLiteral("DiseaseName"));
    fillLookup(
        dblcESire,
        QStringLiteral("SELECT BullID, BullID & '  ' & Name AS Shown FROM Team ORDER BY BullID"),
        QStringLiteral("BullID"), QStringLiteral("Shown"));
    // Refilling the lookups has cleared their choices; this puts back those held in the filter and
    // makes the rows of the event list, so it must come last.
    showState();
}

void EventReportTab::FillReports()
{
    // The names are read before the box is emptied, so a failed read leaves the old list standing.
    const QStringList names = EventReports::SavedReports();
    const QSignalBlocker blocker(cmbReports);
    cmbReports->clear();
    cmbReports->addItems(names);
    // A name that is not among the saved reports gives -1, which leaves the box blank.
    cmbReports->setCurrentIndex(cmbReports->findText(reports_.reportName));
}

void EventReportTab::showState()
{
    // The check boxes and lists below send their signals for changes by code as well. Without this
    // flag, setting the first one would call readFilters while the others still show old values,
    // and so overwrite the state being shown.
    filling_ = true;
    // The rows are made again only when their number differs from the items; otherwise just the
    // ticks are renewed, which spares the list's scroll position and selection.
    if (clbEvents->count() != reports_.items.size()) {
        clbEvents->clear();
        for (const QString &item : std::as_const(reports_.items)) {
            auto *row = new QListWidgetItem(item, clbEvents);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < clbEvents->count(); ++i) {
        QListWidgetItem *row = clbEvents->item(i);
        row->setCheckState(reports_.filter.ticked.contains(row->text()) ? Qt::Checked
                                                                        : Qt::Unchecked);
    }
    // Two ways lead to a blank box: no filter set, or a key that findData does not find, which
    // gives -1. A drug ID of 0 is the first case; ID 7 with no such row in the list is the second.
    const auto choose = [](QComboBox *box, const QVariant &key, bool none) {
        box->setCurrentIndex(none ? -1 : box->findData(key));
    };
    choose(dblcEDrug, reports_.filter.drugId, reports_.filter.drugId <= 0);
    choose(dblcEDisease, reports_.filter.diseaseId, reports_.filter.diseaseId <= 0);
    choose(dblcESire, reports_.filter.sireId, reports_.filter.sireId.isEmpty());
    ckbAllDrugs->setChecked(reports_.filter.drugAll);
    cmbCalfSex->setCurrentIndex(reports_.filter.calfSex);
    cmbCalfFate->setCurrentIndex(reports_.filter.calfFate);
    ckbCalving->setChecked(reports_.sinceCalving);
    deStart->setDateIfChanged(reports_.start);
    deEnd->setDateIfChanged(reports_.end);
    ckbNew->setChecked(reports_.isNew);
    pnlRepGen->setVisible(reports_.generatorShown);
    // Index 1 is the Columns tab, since build adds it second.
    pnlRepGen->setCurrentIndex(reports_.columnsTabShown ? 1 : 0);
    if (cmbReports->currentText() != reports_.reportName)
        cmbReports->setCurrentIndex(cmbReports->findText(reports_.reportName));
    filling_ = false;
}

void EventReportTab::readFilters()
{
    EventReportFilter &filter = reports_.filter;
    // The set is built anew from the ticks, so an event no longer ticked drops out.
    filter.ticked.clear();
    for (int i = 0; i < clbEvents->count(); ++i)
        if (clbEvents->item(i)->checkState() == Qt::Checked)
            filter.ticked.insert(clbEvents->item(i)->text());
    // No row chosen becomes 0 here and an empty text for the sire, the same values that showState
    // takes as no filter. The two methods must agree on them.
    filter.drugId = dblcEDrug->currentIndex() < 0 ? 0 : dblcEDrug->currentData().toInt();
    filter.diseaseId = dblcEDisease->currentIndex() < 0 ? 0 : dblcEDisease->currentData().toInt();
    filter.sireId = dblcESire->currentIndex() < 0 ? QString() : dblcESire->currentData().toString();
    filter.drugAll = ckbAllDrugs->isChecked();
    filter.calfSex = cmbCalfSex->currentIndex();
    filter.calfFate = cmbCalfFate->currentIndex();
}

void EventReportTab::filterChanged()
{
    // The boxes are read into the state first, because guarded ends in showState, which would
    // otherwise set them back to the old filter. With no report named the filter is kept, but
    // reports_ is not told to act on it.
    guarded([this] {
        readFilters();
        if (!reports_.reportName.isEmpty())
            reports_.FilterChanged();
    });
}

void EventReportTab::reportChosen()
{
    // The name chosen, before the question about the report shown so far refills the box.
    const QString chosen = cmbReports->currentText();
    // The report shown so far is settled first, while reports_ still refers to it; only then does
    // the new one take its place.
    reports_.ReportChanged();
    reports_.ChooseReport(chosen);
}

void EventReportTab::ReportChanged()
{
    guarded([this] { reports_.ReportChanged(); });
}

void EventReportTab::DisplayEventReport()
{
    if (!dm || !dm->DatabaseOpen())
        return;
    // With no report chosen the old rows are closed and the empty list is shown, so that the grid
    // does not keep the rows of an earlier report.
    if (reports_.reportName.isEmpty()) {
        qEventRep_.close();
        panel->showList();
        return;
    }
    qEventRep_.setDatabase(&dm->db);
    // The first argument is false for the list on the screen; print passes true. Herd and group
    // are asked of the host at each call, so calling again after either has changed is enough to
    // follow it.
    const QStringList lines = BuildEventReportSQL(
        false, reports_.query(GroupSQL(host_.CurrentGroup()), host_.CurrentHerd()));
    report_.open(qEventRep_, lines);
    panel->showList();
}

void EventReportTab::LoadReportColumnLists()
{
    const QString path = ReportDefinitionPath(kReports, EventReports::WorkingName);
    const ReportDefinition definition = ReadReportDefinition(kReports, EventReports::WorkingName);
    const bool grouped = !definition.group.isEmpty();
    // The items are made inside their lists, so setting flags and ticks sends itemChanged. Without
    // filling_ the load would call columnTicked and write to the definition it is reading.
    filling_ = true;
    ckbGroupByCow->setChecked(grouped);
    clbGroupFields->setVisible(grouped);
    clbFields->clear();
    clbGroupFields->clear();
    // Emptied on every load, so turning grouping off also ends the bold columns.
    lbGroup_.clear();
    for (const ReportColumn &column : definition.columns) {
        // A column marked groupBy goes to the group list only while the report is grouped.
        // Ungrouped, the same column appears among the ordinary fields and is not drawn bold.
        const bool groupColumn = grouped && column.groupBy;
        QListWidget *list = groupColumn ? clbGroupFields : clbFields;
        // The item's text must stay the section name, because columnTicked uses it as the section
        // to write to.
        auto *item = new QListWidgetItem(column.section, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(column.selected ? Qt::Checked : Qt::Unchecked);
        if (groupColumn && column.selected)
            lbGroup_.insert(column.name);
    }
    filling_ = false;
    (void)path;
}

void EventReportTab::columnTicked(QListWidgetItem *item, bool groupColumn)
{
    IniFile definition(ReportDefinitionPath(kReports, EventReports::WorkingName));
    // The tick is stored first, since both ways on from here lay the report out from the
    // definition.
    definition.writeString(item->text(), QStringLiteral("Selected"),
                           item->checkState() == Qt::Checked ? QStringLiteral("1")
                                                             : QStringLiteral("0"));
    if (groupColumn) {
        // A group column changes the bold captions, so the lists are read again, and the query is
        // run again as well. The reload deletes the items of both lists: item must not be used
        // after it.
        LoadReportColumnLists();
        DisplayEventReport();
    } else if (qEventRep_.isOpen())
        panel->showList();
}

void EventReportTab::groupByCowToggled(bool on)
{
    IniFile definition(ReportDefinitionPath(kReports, EventReports::WorkingName));
    // Turning the box off stores an empty text as the group; a group that is not empty is what
    // LoadReportColumnLists takes as grouped.
    definition.writeString(kSettings, QStringLiteral("Group"),
                           on ? QStringLiteral("NationalID") : QString());
    LoadReportColumnLists();
    if (qEventRep_.isOpen())
        panel->showList();
}

bool EventReportTab::readDates()
{
    const std::optional<QDate> start = deStart->value();
    if (!start)
        return false;
    const std::optional<QDate> end = deEnd->value();
    if (!end)
        return false;
    // Stored only once both boxes have been read, so a bad end date does not leave a new start
    // date paired with the old end.
    reports_.start = *start;
    reports_.end = *end;
    return true;
}

void EventReportTab::print(int layout)
{
    // Dates typed but not yet applied count for the printout; if either cannot be read, nothing is
    // printed.
    if (!readDates())
        return;
    EventReportQuery query = reports_.query(GroupSQL(host_.CurrentGroup()), host_.CurrentHerd());
    // The order is added to this local copy of the query, so the state in reports_ is left alone.
    query.orderSql = GetOrderSQL(kReports, EventReports::WorkingName);
    const QStringList lines = BuildEventReportSQL(true, query);
    if (reports_.reportName.isEmpty()) {
        prompter().information(QStringLiteral("No Report Selected"));
        return;
    }
    // The rows must be ready before PrintGridReport runs. The exception ends in guarded, through
    // which the panel's print request arrives, and is reported there.
    if (!report_.fillReport(lines))
        throw DatabaseError(QStringLiteral("The event report could not be prepared for printing."));
    PrintGridReport(layout, kReports, EventReports::WorkingName, reports_.reportName,
                    reports_.PrintSubtitle(host_.CurrentGroup(), clock().today()));
}

void EventReportTab::locateRowCow()
{
    // Without a record there is no CowID to read. The cow comes from the dataset's current record,
    // as the click hands over no row.
    if (!qEventRep_.isOpen() || qEventRep_.recordCount() == 0)
        return;
    host_.LocateCow(host_.CurrentHerd(), QStringLiteral("CowID"),
                    qEventRep_.asString(QStringLiteral("CowID")));
}

} // namespace qw

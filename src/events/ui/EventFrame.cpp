/*
 * Lays out the event entry page and ties its boxes to a presenter. Edits, keys, clicks and focus
 * moves go to the presenter, while ShowEntry and ShowTree copy its entry and code tree back into
 * the widgets. The fields_ map links boxes and entry fields in both directions. The handling_
 * count is above zero while a handler runs or the program moves the focus, and focusChanged then
 * reports nothing. Lookups need dm and are opened by reopenLookups when the page is prepared.
 */
#include "events/ui/EventFrame.h"

#include "core/Common.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/ui/DatasetModel.h"
#include "events/EventPresenter.h"
#include "shell/MainWindowHost.h"
#include "shell/ui/DateEntry.h"
#include "events/ui/EventDialogsUi.h"
#include "events/CowListPicker.h"
#include "events/ui/CowEventList.h"
#include "events/ui/EventReportTab.h"
#include "events/ui/GroupEvent.h"
#include "shell/ui/LookupCombo.h"
#include "shell/ui/Main.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace qw {

using F = EntryField;

namespace {

// The read-only boxes of the located cow's name and status.
const QColor lightYellow(0xFF, 0xFF, 0xE1);

// A maxLength of 0 leaves the limit that QLineEdit has by itself.
QLineEdit *lineEdit(QWidget *parent, int maxLength = 0)
{
    auto *edit = new QLineEdit(parent);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

TfraEvent::TfraEvent(QWidget *parent) : TfraEvent(nullptr, nullptr, parent) {}

// A null dialogs or host is replaced by one the page makes and owns. Objects passed in stay the
// property of the caller.
TfraEvent::TfraEvent(EventDialogs *dialogs, EventHost *host, QWidget *parent)
    : PageFrame(parent),
      qSex_(std::make_unique<db::Dataset>(QStringLiteral("qSex"))),
      qFate_(std::make_unique<db::Dataset>(QStringLiteral("qFate"))),
      qSize_(std::make_unique<db::Dataset>(QStringLiteral("qSize"))),
      qHerds_(std::make_unique<db::Dataset>(QStringLiteral("qHerds")))
{
    setObjectName(QStringLiteral("FEventFrame"));
    if (!dialogs) {
        ownDialogs_ = std::make_unique<EventDialogsUi>();
        dialogs = ownDialogs_.get();
    }
    if (!host) {
        ownHost_ = std::make_unique<MainWindowHost>();
        host = ownHost_.get();
    }
    // The presenter has to exist before build, which asks it for the host of the report tab, and
    // before bindBoxes, whose handlers call it.
    presenter_ = std::make_unique<EventPresenter>(*this, *dialogs, *host);
    qSex_->setSql(QStringLiteral("SELECT * FROM CalfSex ORDER BY ListOrder"));
    qFate_->setSql(QStringLiteral("SELECT * FROM CalfFate ORDER BY ListOrder"));
    qSize_->setSql(QStringLiteral("SELECT * FROM CalfSize ORDER BY ListOrder"));
    qHerds_->setSql(QStringLiteral("SELECT * FROM Herd WHERE Hidden = False"));
    build();
    bindBoxes();
    // The signal covers the whole application, so the slot itself sorts out the moves that start
    // in this page.
    connect(qApp, &QApplication::focusChanged, this, &TfraEvent::focusChanged);
}

TfraEvent::~TfraEvent()
{
    // The boxes go with the page: their focus moves are no longer the farmer's, and what they
    // signal while they close (a drop-down list left open) reaches no logic that is gone.
    disconnect(qApp, nullptr, this, nullptr);
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
    // With the map empty, fieldOf finds no box and answers F::Other.
    fields_.clear();
}

// --- layout ------------------------------------------------------------------------------------

void TfraEvent::build()
{
    auto *outer = new QVBoxLayout(this);
    pcEvent = new QTabWidget(this);
    pcEvent->setDocumentMode(true);
    outer->addWidget(pcEvent);

    auto *eventsTab = new QWidget(pcEvent);
    pcEvent->addTab(eventsTab, QStringLiteral("Events"));
    reportTab = new EventReportTab(presenter_->host(), pcEvent);
    pcEvent->addTab(reportTab, QStringLiteral("Event Report"));

    tvEventList = new QTreeWidget(eventsTab);
    tvEventList->setHeaderHidden(true);
    // The tree can be clicked into but is skipped by the Tab key.
    tvEventList->setFocusPolicy(Qt::ClickFocus);
    tvEventList->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvEventList->setMouseTracking(true);
    tvEventList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvEventList->setFixedWidth(230);

    edtCowID = lineEdit(eventsTab, 16);
    edtName = lineEdit(eventsTab);
    edtStatus = lineEdit(eventsTab);
    for (QLineEdit *shown : {edtName, edtStatus}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
        QPalette p = shown->palette();
        // Only the active and inactive groups turn yellow. The loop further down sets the disabled
        // colour of these two boxes along with the others.
        p.setColor(QPalette::Active, QPalette::Base, lightYellow);
        p.setColor(QPalette::Inactive, QPalette::Base, lightYellow);
        shown->setPalette(p);
    }
    deDate = new DateEntry(eventsTab, false);
    edtEvent = lineEdit(eventsTab, 5);
    dblcDisease = new LookupCombo(eventsTab);
    dblcDrug = new LookupCombo(eventsTab);
    edtDrugAmount = lineEdit(eventsTab, 10);
    lblDrugMeasure = new QLabel(eventsTab);
    rbAM = new QRadioButton(QStringLiteral("AM"), eventsTab);
    rbPM = new QRadioButton(QStringLiteral("PM"), eventsTab);
    rbAM->setChecked(true);
    dblcTreatedBy = new LookupCombo(eventsTab);
    dblcSire = new LookupCombo(eventsTab);
    dblcSex = new LookupCombo(eventsTab);
    dblcFate = new LookupCombo(eventsTab);
    dblcSize = new LookupCombo(eventsTab);
    edtCalfID = lineEdit(eventsTab, 6);
    edtCalfID2 = lineEdit(eventsTab, 6);
    edtWeeks = lineEdit(eventsTab, 2);
    lblMatingDate = new QLabel(QStringLiteral("Mated : "), eventsTab);
    dblcTechnician = new LookupCombo(eventsTab);
    dblcTransferHerd = new LookupCombo(eventsTab);
    edtCondition = lineEdit(eventsTab, 5);
    dblcVetCheck = new LookupCombo(eventsTab);
    edtNotes = lineEdit(eventsTab, EventEntry::NotesLength);
    btnGroupEntry = new QPushButton(QStringLiteral("G&roup Event"), eventsTab);
    btnSave = new QPushButton(QStringLiteral("&Save"), eventsTab);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), eventsTab);
    cowEvents = new CowEventList(eventsTab);
    // A second name for the table inside cowEvents, which keeps owning it. The event filter and
    // the focus code work on the table itself.
    dbgEvents = cowEvents->dbgEvent;

    // A disabled box is painted in the button-face colour.
    for (QWidget *box : std::initializer_list<QWidget *>{
             edtCowID,      deDate,   edtEvent,       dblcDisease,      dblcDrug,     edtDrugAmount,
             dblcTreatedBy, dblcSire, dblcSex,        dblcFate,         dblcSize,     edtCalfID,
             edtCalfID2,    edtWeeks, dblcTechnician, dblcTransferHerd, edtCondition, dblcVetCheck,
             edtNotes,      edtName,  edtStatus}) {
        QPalette p = box->palette();
        p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Button));
        box->setPalette(p);
    }

    auto *grid = new QGridLayout;
    // Puts the caption in the given row and the box in the row below, so one line of boxes takes
    // two grid rows. For example, add(2, 5, ...) places the caption Treated By in row 2 and its
    // combo in row 3.
    const auto add = [grid, eventsTab](int row, int column, const QString &caption, QWidget *box,
                                       int span = 1) {
        if (!caption.isEmpty()) {
            auto *label = new QLabel(caption, eventsTab);
            label->setObjectName(QStringLiteral("lbl_") + box->objectName());
            label->setBuddy(box);
            grid->addWidget(label, row, column, 1, span);
            // Remembers the caption on the box so that ShowEntry can hide both together. It is
            // stored as a QObject pointer because it is read back as that type.
            box->setProperty("qwCaption", QVariant::fromValue<QObject *>(label));
        }
        grid->addWidget(box, row + 1, column, 1, span);
    };
    add(0, 0, QStringLiteral("Cow ID"), edtCowID);
    add(0, 1, QStringLiteral("Name"), edtName, 2);
    add(0, 3, QStringLiteral("Status"), edtStatus);
    add(0, 4, QStringLiteral("Date"), deDate);
    add(0, 5, QStringLiteral("Event"), edtEvent);
    add(2, 0, QStringLiteral("Disease"), dblcDisease);
    add(2, 1, QStringLiteral("Drug"), dblcDrug);
    add(2, 2, QStringLiteral("Qty"), edtDrugAmount);
    add(2, 3, QStringLiteral("UOM"), lblDrugMeasure);
    auto *session = new QWidget(eventsTab);
    auto *sessionLayout = new QHBoxLayout(session);
    sessionLayout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the panel the parent of both radio buttons. As its children they exclude
    // each other, and ShowEntry finds the panel through rbAM->parentWidget().
    sessionLayout->addWidget(rbAM);
    sessionLayout->addWidget(rbPM);
    session->setObjectName(QStringLiteral("pnlSession"));
    // Without a caption of its own, the panel goes straight into row 3, level with the boxes added
    // from row 2.
    grid->addWidget(session, 3, 4);
    add(2, 5, QStringLiteral("Treated By"), dblcTreatedBy);
    add(4, 0, QStringLiteral("Sire"), dblcSire, 2);
    add(4, 2, QStringLiteral("Sex"), dblcSex);
    add(4, 3, QStringLiteral("Fate"), dblcFate);
    add(4, 4, QStringLiteral("Size"), dblcSize);
    add(4, 5, QStringLiteral("Calf ID"), edtCalfID);
    add(4, 6, QStringLiteral("Calf ID"), edtCalfID2);
    add(6, 0, QStringLiteral("Weeks"), edtWeeks);
    // Row 7 is the box row of add(6, ...), so the mating date stands next to the weeks box in
    // column 0.
    grid->addWidget(lblMatingDate, 7, 1);
    add(6, 2, QStringLiteral("Technician"), dblcTechnician);
    add(6, 3, QStringLiteral("Transfer Herd"), dblcTransferHerd);
    add(6, 4, QStringLiteral("Condition Score"), edtCondition);
    add(6, 5, QStringLiteral("Vet Check Reason"), dblcVetCheck, 2);
    add(8, 0, QStringLiteral("Notes"), edtNotes, 7);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnGroupEntry);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnDelete);

    auto *right = new QVBoxLayout;
    right->addLayout(grid);
    right->addLayout(buttons);
    right->addWidget(cowEvents, 1);
    auto *tabLayout = new QHBoxLayout(eventsTab);
    tabLayout->addWidget(tvEventList);
    tabLayout->addLayout(right, 1);

    // A call places its second widget directly after its first, so the chain is built from front
    // to back. A new box has to be linked in between its neighbours here.
    setTabOrder(edtCowID, deDate);
    setTabOrder(deDate, edtEvent);
    setTabOrder(edtEvent, dblcDisease);
    setTabOrder(dblcDisease, dblcDrug);
    setTabOrder(dblcDrug, edtDrugAmount);
    setTabOrder(edtDrugAmount, rbAM);
    setTabOrder(rbAM, rbPM);
    setTabOrder(rbPM, dblcTreatedBy);
    setTabOrder(dblcTreatedBy, dblcSire);
    setTabOrder(dblcSire, dblcSex);
    setTabOrder(dblcSex, dblcFate);
    setTabOrder(dblcFate, dblcSize);
    setTabOrder(dblcSize, edtCalfID);
    setTabOrder(edtCalfID, edtCalfID2);
    setTabOrder(edtCalfID2, edtWeeks);
    setTabOrder(edtWeeks, dblcTechnician);
    setTabOrder(dblcTechnician, dblcTransferHerd);
    setTabOrder(dblcTransferHerd, edtCondition);
    setTabOrder(edtCondition, dblcVetCheck);
    setTabOrder(dblcVetCheck, edtNotes);
    setTabOrder(edtNotes, btnSave);
}

void TfraEvent::bindBoxes()
{
    // Both radio buttons stand for F::Session, so a search by field could find either one, and
    // widgetOf treats that field separately. The tree, the buttons and the event list are left out
    // because ShowEntry writes the state of an entry box to whatever is listed here.
    const QList<QPair<QWidget *, EntryField>> boxes{{edtCowID, F::CowId},
                                                    {edtName, F::Name},
                                                    {edtStatus, F::Status},
                                                    {deDate, F::Date},
                                                    {edtEvent, F::Event},
                                                    {dblcDisease, F::Disease},
                                                    {dblcDrug, F::Drug},
                                                    {edtDrugAmount, F::DrugAmount},
                                                    {lblDrugMeasure, F::DrugMeasure},
                                                    {rbAM, F::Session},
                                                    {rbPM, F::Session},
                                                    {dblcTreatedBy, F::TreatedBy},
                                                    {dblcSire, F::Sire},
                                                    {dblcSex, F::Sex},
                                                    {dblcFate, F::Fate},
                                                    {dblcSize, F::Size},
                                                    {edtCalfID, F::CalfId},
                                                    {edtCalfID2, F::CalfId2},
                                                    {edtWeeks, F::Weeks},
                                                    {lblMatingDate, F::MatingDate},
                                                    {dblcTechnician, F::Technician},
                                                    {dblcTransferHerd, F::TransferHerd},
                                                    {edtCondition, F::Condition},
                                                    {dblcVetCheck, F::VetCheck},
                                                    {edtNotes, F::Notes}};
    for (const auto &[widget, field] : boxes)
        fields_.insert(widget, field);

    for (QLineEdit *edit : {edtCowID, edtEvent, edtDrugAmount, edtCalfID, edtCalfID2, edtWeeks,
                            edtCondition, edtNotes}) {
        // The filter sees a key before the box does, which lets filterKey drop or replace it.
        edit->installEventFilter(this);
        const EntryField field = fields_.value(edit);
        // Unlike textChanged, textEdited is not emitted by setText, so values written by ShowEntry
        // do not come back as edits.
        connect(edit, &QLineEdit::textEdited, this, [this, edit, field](const QString &text) {
            if (field == F::Notes && text != text.toUpper()) {
                // The notes are written in capitals, as they are stored.
                const int caret = edit->cursorPosition();
                // Setting the text would move the caret to the end. If an l is typed into COW AME
                // to give COW lAME, the caret is at 5; the capitals would send it to 8, and it is
                // put back to 5.
                const QSignalBlocker blocker(edit);
                edit->setText(text.toUpper());
                edit->setCursorPosition(caret);
            }
            // Read from the box and not from the signal, since the notes may just have been
            // changed to capitals.
            presenter_->FieldEdited(field, edit->text());
        });
    }
    deDate->installEventFilter(this);
    connect(deDate, &DateEntry::dateChanged, this,
            [this](const QDate &date) { presenter_->DateEdited(date); });

    // The page can be built while dm is null; combos that depend on it are then given no dataset.
    dblcDisease->setLookup(dm ? &dm->tbDisease : nullptr, QStringLiteral("DiseaseID"),
                           {QStringLiteral("DiseaseName")});
    dblcDrug->setLookup(dm ? &dm->qDrugStock : nullptr, QStringLiteral("ProductID"),
                        {QStringLiteral("ShortName")});
    dblcTreatedBy->setLookup(dm ? &dm->qStaff : nullptr, QStringLiteral("StaffID"),
                             {QStringLiteral("StaffID"), QStringLiteral("StaffName")});
    dblcTechnician->setLookup(dm ? &dm->qStaff : nullptr, QStringLiteral("StaffID"),
                              {QStringLiteral("StaffID"), QStringLiteral("StaffName")});
    dblcSire->setLookup(dm ? &dm->qTeam : nullptr, QStringLiteral("DisplayName"),
                        {QStringLiteral("DisplayName"), QStringLiteral("Name")});
    dblcSex->setLookup(qSex_.get(), QStringLiteral("CalfSex"),
                       {QStringLiteral("CalfSex"), QStringLiteral("Text")});
    dblcFate->setLookup(qFate_.get(), QStringLiteral("CalfFate"),
                        {QStringLiteral("CalfFate"), QStringLiteral("Text")});
    dblcSize->setLookup(qSize_.get(), QStringLiteral("CalfSize"),
                        {QStringLiteral("CalfSize"), QStringLiteral("Text")});
    dblcTransferHerd->setLookup(qHerds_.get(), QStringLiteral("HerdCode"),
                                {QStringLiteral("HerdCode"), QStringLiteral("Name")});
    dblcVetCheck->setLookup(dm ? &dm->tbVetCheck : nullptr, QStringLiteral("VetCheck"),
                            {QStringLiteral("VetCheck")});
    for (LookupCombo *combo : {dblcDisease, dblcDrug, dblcTreatedBy, dblcSire, dblcSex, dblcFate,
                               dblcSize, dblcTechnician, dblcTransferHerd, dblcVetCheck}) {
        const EntryField field = fields_.value(combo);
        connect(combo, &LookupCombo::keyChosen, this, [this, field](const QString &key) {
            // The entry must hold the new key before ChoiceMade acts on it. Just sex and fate have
            // such a follow-up at once; the other combos merely store the key.
            presenter_->FieldEdited(field, key);
            if (field == F::Sex || field == F::Fate)
                handle([this, field] { presenter_->ChoiceMade(field); });
        });
        connect(combo, &LookupCombo::deletePressed, this,
                [this, field] { handle([this, field] { presenter_->DeleteKey(field); }); });
    }
    connect(dblcSex, &LookupCombo::listClosed, this, [this] {
        handle([this] {
            // The key is passed on again so that SexListClosed works with what the combo holds
            // now, whether or not keyChosen came first. The sire list below does the same.
            presenter_->FieldEdited(F::Sex, dblcSex->key());
            presenter_->SexListClosed();
        });
    });
    connect(dblcSire, &LookupCombo::listClosed, this, [this] {
        handle([this] {
            presenter_->FieldEdited(F::Sire, dblcSire->key());
            presenter_->SireListClosed();
        });
    });
    // The clicked signal comes from the user's click and not from setChecked, so showing the entry
    // does not count as choosing a session.
    connect(rbAM, &QRadioButton::clicked, this,
            [this] { handle([this] { presenter_->SessionClicked(true); }); });
    connect(rbPM, &QRadioButton::clicked, this,
            [this] { handle([this] { presenter_->SessionClicked(false); }); });
    connect(tvEventList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // ShowTree adds the items in node order, so the position in treeItems_ is the node number
        // the presenter knows.
        const int node = int(treeItems_.indexOf(item));
        handle([this, node] { presenter_->TreeNodeClicked(node); });
    });
    connect(btnSave, &QPushButton::clicked, this, [this] {
        // The date as typed, checked: a text that is no date, or an emptied box, saves nothing.
        const std::optional<QDate> date = deDate->value();
        if (!date)
            return;
        // The checked date goes into the entry first, because saving works from the entry and not
        // from the box.
        presenter_->DateEdited(*date);
        handle([this] { presenter_->SaveClicked(); });
    });
    connect(btnGroupEntry, &QPushButton::clicked, this, &TfraEvent::btnGroupEntryClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfraEvent::btnDeleteClick);
    dbgEvents->installEventFilter(this);
    // In a table view mouse events arrive at the viewport and keys at the view, so both are
    // watched.
    dbgEvents->viewport()->installEventFilter(this);
    // Back on the "Events" tab the entry is prepared as when the page is shown.
    connect(pcEvent, &QTabWidget::currentChanged, this, [this](int index) {
        // Leaving the report with changes asks whether to keep them.
        if (shownTab_ == pcEvent->indexOf(reportTab))
            reportTab->ReportChanged();
        // The signal brings just the new index. The old one is needed by the test above, so it is
        // overwritten only after that.
        shownTab_ = index;
        if (ActiveTab() == QLatin1String("Events"))
            ChangePage();
        else
            showReportTab();
    });
    connect(dbgEvents, &QTableView::clicked, this,
            [this] { handle([this] { presenter_->EventListClicked(); }); });
}

// --- the page ----------------------------------------------------------------------------------

void TfraEvent::showReportTab()
{
    // The list of reports is loaded only while it is empty. The selection is then filled and the
    // report drawn on every visit to the tab.
    if (reportTab->reports().items.isEmpty())
        reportTab->SetERepList();
    reportTab->FillReports();
    reportTab->DisplayEventReport();
}

// Going to another page does not change the tab, so currentChanged stays silent and changes to the
// report have to be dealt with here.
void TfraEvent::BeforePageSwitch()
{
    if (ActiveTab() == QLatin1String("Event Report"))
        reportTab->ReportChanged();
}

void TfraEvent::HerdChanged()
{
    // A report that is not in front needs no redraw now, because showReportTab draws it when its
    // tab is opened.
    if (ActiveTab() == QLatin1String("Event Report"))
        reportTab->DisplayEventReport();
}

void TfraEvent::GroupChanged()
{
    HerdChanged();
}

void TfraEvent::SetDefaults()
{
    handle([this] { presenter_->SetDefaults(); });
}

// Works in a fixed order: the page's own datasets get their database, closed datasets are opened,
// and then the combos reload from them. Without dm there is no database, and nothing happens.
void TfraEvent::reopenLookups()
{
    if (!dm)
        return;
    // These four belong to the page and know no database until now, unlike the shared ones that
    // come from dm.
    for (db::Dataset *own : {qSex_.get(), qFate_.get(), qSize_.get(), qHerds_.get()})
        own->setDatabase(&dm->db);
    for (db::Dataset *shared :
         {&dm->qTeam, &dm->qStaff, &dm->qDrugStock, &dm->tbDisease, &dm->tbVetCheck, qSex_.get(),
          qFate_.get(), qSize_.get(), qHerds_.get()})
        if (!shared->isOpen())
            shared->open();
    for (LookupCombo *combo : {dblcDisease, dblcDrug, dblcTreatedBy, dblcSire, dblcSex, dblcFate,
                               dblcSize, dblcTechnician, dblcTransferHerd, dblcVetCheck})
        combo->reload();
}

// The lookups come first so that the combos have their rows when ShowEntry sets their keys. The
// presenter is told last, and only if the Events tab is in front; with the report open the boxes
// are just refreshed.
void TfraEvent::ChangePage()
{
    reopenLookups();
    RefreshCowEvents();
    ShowEntry();
    if (ActiveTab() == QLatin1String("Events"))
        handle([this] { presenter_->ChangePage(); });
}

// Lists the datasets the page owns. The shared ones in dm are not included.
std::vector<db::Dataset *> TfraEvent::datasets() const
{
    return {qSex_.get(), qSize_.get(), qFate_.get(), qHerds_.get()};
}

QString TfraEvent::ActiveTab() const
{
    // An ampersand in a tab text marks a shortcut letter. Removing it makes &Events equal to
    // Events, the plain form that the callers compare with.
    return pcEvent->tabText(pcEvent->currentIndex()).remove(QLatin1Char('&'));
}

bool TfraEvent::CowIdEnabled() const
{
    // Taken from the entry and not from the box, so the answer does not depend on whether
    // ShowEntry has run since the last change.
    return presenter_->entry().singleCow();
}

void TfraEvent::PutCow(const QString &cowId, const QString &name, const QString &status)
{
    presenter_->PutCow(cowId, name, status);
}

void TfraEvent::FocusCowId()
{
    FocusField(F::CowId);
}

void TfraEvent::CowDetailsONOFF(bool on)
{
    handle([this, on] { presenter_->CowDetailsONOFF(on); });
}

void TfraEvent::WeeksOnOff(bool on)
{
    presenter_->WeeksOnOff(on);
}

QString TfraEvent::CheckID(const QString &cowBull, const QString &lastId) const
{
    return presenter_->CheckID(cowBull, lastId);
}

void TfraEvent::btnGroupEntryClick()
{
    if (frmGroupEvent) {
        frmGroupEvent->setStyleSheet(QStringLiteral("QDialog { background-color: #E6E6FA; }"));
        frmGroupEvent->setTitle(QStringLiteral("Group Event"));
        const bool ok = frmGroupEvent->exec() == QDialog::Accepted;
        // The picker is asked for its result only after OK. Cancelling counts as Single and so
        // puts the page back to one cow.
        const CowListPicker::Entry chosen =
            ok ? frmGroupEvent->picker().btnOKClick() : CowListPicker::Entry::Single;
        // Unchanged keeps the present mode, whether that is one cow or a group.
        if (chosen != CowListPicker::Entry::Unchanged)
            CowDetailsONOFF(chosen == CowListPicker::Entry::Single);
    }
    // Runs in every case, also after a cancel or when there is no group window.
    handle([this] { presenter_->AfterGroupPicker(); });
}

// --- showing the entry -------------------------------------------------------------------------

void TfraEvent::ShowEntry()
{
    const EventEntry &entry = presenter_->entry();
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        // The map has const keys so that it can be searched with the const widgets that fieldOf
        // receives. The widgets themselves are not const.
        auto *widget = const_cast<QWidget *>(it.key());
        const EntryField field = it.value();
        const EventEntry::Box &box = entry.box(field);
        // Keeps what is written here from returning to the presenter as an edit.
        const QSignalBlocker blocker(widget);
        if (widget == deDate) {
            // The date box shows the entry's date, below.
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // Writing an equal text would still send the caret to the end, which would disturb
            // someone typing in the middle of the box.
            if (edit->text() != box.text)
                edit->setText(box.text);
        } else if (auto *combo = qobject_cast<LookupCombo *>(widget)) {
            combo->setKey(box.text);
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            // An empty mating date falls back to the bare caption that build gave the label.
            label->setText(field == F::MatingDate && box.text.isEmpty() ? QStringLiteral("Mated : ")
                                                                        : box.text);
        }
        // Qt moves the focus on when the box that has it is disabled or hidden. While a handler
        // runs, focusChanged does not take that for the user leaving the box.
        widget->setEnabled(box.enabled);
        widget->setVisible(box.visible);
        // Widgets without a caption, such as the radio buttons, give a null pointer here and are
        // passed over.
        if (auto *caption =
                qobject_cast<QLabel *>(widget->property("qwCaption").value<QObject *>()))
            caption->setVisible(box.visible);
    }
    {
        const QSignalBlocker blocker(deDate);
        // A text being typed, or a box the farmer emptied, stays for the farmer to mend.
        if (entry.date.isValid())
            deDate->setDateIfChanged(entry.date);
    }
    // The loop above has no branch for radio buttons and sets just their enabled and visible
    // state, so the checked one is chosen here.
    rbAM->setChecked(entry.am);
    rbPM->setChecked(!entry.am);
    if (QWidget *session = rbAM->parentWidget())
        session->setVisible(entry.visible(F::Session));
}

void TfraEvent::ShowTree()
{
    const EventCodeTree &tree = presenter_->tree();
    QStringList texts;
    for (int i = 0; i < tree.count(); ++i)
        texts << QString::number(tree.node(i).level) + tree.node(i).text;
    const QSignalBlocker blocker(tvEventList);
    // The items are rebuilt only when the nodes differ. Otherwise the existing ones stay, and only
    // their expansion and the current item are brought up to date.
    if (texts != treeTexts_) {
        treeTexts_ = texts;
        tvEventList->clear();
        treeItems_.clear();
        for (int i = 0; i < tree.count(); ++i) {
            // A negative parent means a top-level node. Otherwise the parent must have a lower
            // number than its child, because its item is looked up among those already made.
            const int parent = tree.node(i).parent;
            auto *item = parent < 0 ? new QTreeWidgetItem(tvEventList)
                                    : new QTreeWidgetItem(treeItems_.at(parent));
            item->setText(0, tree.node(i).text);
            treeItems_.append(item);
        }
    }
    for (int i = 0; i < tree.count(); ++i)
        treeItems_.at(i)->setExpanded(tree.node(i).expanded);
    if (tree.current() >= 0)
        tvEventList->setCurrentItem(treeItems_.at(tree.current()));
    else
        tvEventList->clearSelection();
}

// The reverse of fieldOf. The session answers with the button that matches the entry, and a field
// without a widget here, such as F::CowList, gives null.
QWidget *TfraEvent::widgetOf(EntryField field) const
{
    switch (field) {
    case F::Tree: return tvEventList;
    case F::Save: return btnSave;
    case F::Delete: return btnDelete;
    case F::GroupEntry: return btnGroupEntry;
    case F::EventList: return dbgEvents;
    case F::Session: return presenter_->entry().am ? rbAM : rbPM;
    default: return const_cast<QWidget *>(fields_.key(field, nullptr));
    }
}

// The focus may lie in an inner part of a box, such as the editor of a combo, so the search climbs
// through the parents until it meets a listed box or reaches the page.
EntryField TfraEvent::fieldOf(const QWidget *widget) const
{
    for (const QWidget *w = widget; w && w != this; w = w->parentWidget())
        if (auto it = fields_.constFind(w); it != fields_.cend())
            return it.value();
    return F::Other;
}

// Names the place the focus went to. Entry boxes are tried first, then the other controls, and the
// climb does not stop at the page because the cow list belongs to the main window.
EntryField TfraEvent::targetOf(const QWidget *widget) const
{
    const EntryField field = fieldOf(widget);
    if (field != F::Other)
        return field;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == tvEventList)
            return F::Tree;
        if (w == btnSave)
            return F::Save;
        if (w == btnDelete)
            return F::Delete;
        if (w == btnGroupEntry)
            return F::GroupEntry;
        if (w == dbgEvents)
            return F::EventList;
        if (frmMain && w == frmMain->dbgCowList)
            return F::CowList;
    }
    return F::Other;
}

void TfraEvent::FocusField(EntryField field)
{
    QWidget *widget = widgetOf(field);
    if (!widget)
        return;
    // Keeps focusChanged from reporting this move as FieldExited, so sending the focus somewhere
    // does not start the checks of the box it leaves.
    ++handling_;
    // Entering a box by the program selects its text, as tabbing into it does; the code box
    // keeps the caret at the end.
    widget->setFocus(Qt::TabFocusReason);
    if (field == F::Event)
        edtEvent->end(false);
    --handling_;
}

void TfraEvent::SelectCowIdText()
{
    edtCowID->selectAll();
}

bool TfraEvent::PageVisible() const
{
    return isVisible() && ActiveTab() == QLatin1String("Events");
}

void TfraEvent::RefreshCowEvents()
{
    cowEvents->DisplayCowEvents();
}

void TfraEvent::SetBusy(bool busy)
{
    showBusy(busy);
}

// --- the farmer's moves ------------------------------------------------------------------------

void TfraEvent::handle(const std::function<void()> &handler)
{
    // A count and not a flag, since handlers nest. If one calls FocusField, the count goes from 1
    // to 2 and back to 1, and moves stay unreported until the outer handler ends.
    ++handling_;
    try {
        handler();
    } catch (...) {
        // Left out, an exception would keep the count above zero for good, and focusChanged would
        // ignore all later moves.
        --handling_;
        throw;
    }
    --handling_;
}

void TfraEvent::focusChanged(QWidget *old, QWidget *now)
{
    // A drop-down list or a message box opens a window of its own: not a move out of the box.
    if (handling_ || !old || !now || old->window() != now->window() || !isAncestorOf(old))
        return;
    // Only moves out of an entry box matter; leaving the tree, a button or the event list ends
    // here.
    const EntryField from = fieldOf(old);
    if (from == F::Other)
        return;
    const QWidget *box = widgetOf(from);
    // Passing between the inner parts of one box is not leaving it.
    if (now == old || (box && (box == now || box->isAncestorOf(now))))
        return;
    const EntryField to = targetOf(now);
    handle([this, from, to] { presenter_->FieldExited(from, to); });
}

// Hands the key to the presenter and keeps it from the code box, which therefore never edits its
// own text on these keys. Tab, Enter and other keys without a printable character return false and
// go their normal way.
bool TfraEvent::codeKey(QKeyEvent *key)
{
    QChar typed;
    if (key->key() == Qt::Key_Backspace)
        typed = QLatin1Char('\b');
    else if (key->text().size() == 1 && key->text().at(0).isPrint())
        typed = key->text().at(0);
    else
        return false;
    // Tells the presenter that the whole code is selected, the case in which a plain edit box
    // would replace its text with the typed character.
    const bool whole = edtEvent->hasSelectedText() && edtEvent->selectedText() == edtEvent->text();
    handle([this, typed, whole] { presenter_->CodeKey(typed, whole); });
    // Also clears the selection, so the next key is not again taken as typed over the whole code.
    edtEvent->end(false);
    return true;
}

bool TfraEvent::filterKey(QObject *watched, QKeyEvent *key)
{
    if (watched == edtEvent)
        return codeKey(key);
    // The date box reads what is typed itself.
    if (watched == deDate)
        return false;
    // Only typed characters are filtered: Tab, Enter, Escape and Backspace move and edit as ever.
    const QString text = key->text();
    if (text.size() != 1 || !text.at(0).isPrint())
        return false;
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return false;
    const QChar c = text.at(0);
    const EntryField field = fieldOf(edit);
    // The presenter's answer has three outcomes. A null character drops the key, the same
    // character lets the box type it, and a different one is inserted in its place. If a typed a
    // is answered with A, the A is inserted and the a goes no further.
    const QChar allowed = presenter_->FieldKey(field, edit->text(), c);
    if (allowed.isNull())
        return true;
    if (allowed != c) {
        edit->insert(QString(allowed));
        presenter_->FieldEdited(field, edit->text());
        return true;
    }
    return false;
}

bool TfraEvent::eventFilter(QObject *watched, QEvent *event)
{
    // The event list gets the first look at its own events, and a true result stops them here.
    if ((watched == dbgEvents || watched == dbgEvents->viewport()) && eventListEvent(event))
        return true;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (filterKey(watched, static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::MouseButtonRelease:
        // The delay of 0 puts the selection after the box's own handling of the mouse release.
        // With the box as context, the call is dropped if the box is destroyed first.
        if (watched == edtCowID)
            QTimer::singleShot(0, edtCowID, [this] { edtCowID->selectAll(); });
        break;
    case QEvent::FocusIn:
        // Entering the date box selects it, so that a date typed replaces the one shown.
        if (watched == deDate)
            QTimer::singleShot(0, deDate, [this] { deDate->selectAll(); });
        break;
    default: break;
    }
    return PageFrame::eventFilter(watched, event);
}

} // namespace qw

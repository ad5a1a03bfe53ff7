/*
 * Builds the cow page: a tab widget with card details, pedigree, liveweights and classification,
 * following the current row of the shared dm->qCow dataset. Queries and card actions go through
 * presenter_, dialogs through dialogs_ and navigation through host_. Tab captions double as page
 * keys, because ChangePage compares them with the CowPresenter constants. Signals from qCow and
 * qLiveweight drive redisplay, and one event filter serves correction clicks, locating clicks and
 * the weighing boxes. The presenter must exist before build() runs, since grids, combos and bound
 * boxes are wired to its queries.
 */
#include "animals/ui/CowFrame.h"

#include "animals/cow/CowEditor.h"
#include "animals/cow/CowPresenter.h"
#include "animals/cow/Liveweights.h"
#include "animals/cow/PedigreeCertificate.h"
#include "animals/workability/Workability.h"
#include "animals/ui/CowClassView.h"
#include "animals/ui/CowPedigreeView.h"
#include "animals/ui/CowUiPorts.h"
#include "animals/ui/FieldBinder.h"
#include "core/Common.h"
#include "core/KeyRenames.h"
#include "core/Tdm.h"
#include "core/ui/DatasetModel.h"
#include "core/SharedGlobals.h"
#include "shell/ui/ChartView.h"
#include "shell/ui/GridLayoutView.h"
#include "shell/ui/ListReportPanel.h"
#include "shell/ui/DateBox.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "shell/MainServices.h"
#include "shell/TypedDate.h"
#include "shell/ui/LookupCombo.h"

#include <QApplication>
#include "shell/ui/DateEntry.h"
#include "shell/ui/ReadOnlyGrid.h"
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw {
namespace {

// Read-only rather than disabled, so the farmer can still select and copy the text. An empty name
// leaves the box without an objectName.
QLineEdit *readOnlyBox(QWidget *parent, const QString &name = {})
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    if (!name.isEmpty())
        box->setObjectName(name);
    return box;
}

QTableView *newGrid(QWidget *parent, const char *name)
{
    QTableView *grid = newReadOnlyGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    // The default size also covers rows that appear later, so a grid filled after this call gets
    // the same height of 20 pixels per row.
    grid->verticalHeader()->setDefaultSectionSize(20);
    return grid;
}

// Rows of caption + bound boxes in a group.
class BoxRows {
public:
    // Rows are counted here from startRow, not asked of the grid. After widgets are placed in the
    // grid by hand, a new BoxRows has to start below them, as buildIdentityPanel does with herdRow
    // + 1. The object can be a local: the widgets it makes belong to parent.
    BoxRows(QGridLayout *grid, QWidget *parent, FieldBinder *binder, db::Dataset *data,
            int startRow = 0)
        : grid_(grid),
          parent_(parent),
          binder_(binder),
          data_(data),
          row_(startRow)
    {
    }
    // A box per field; a lone field spans `span` columns (a long name).
    QList<QLineEdit *> row(const QString &caption, const QStringList &fields,
                           const QString &after = {}, int span = 1)
    {
        grid_->addWidget(new QLabel(caption, parent_), row_, 0);
        QList<QLineEdit *> boxes;
        // Column 0 holds the caption. With span 1, CalvingDate and DaysInMilk take columns 1 and 2
        // and the text after them goes to column 3; with span 3, StudName covers columns 1 to 3.
        int column = 1;
        for (const QString &field : fields) {
            // The objectName comes from the field, so DateOfBirth gives edtDateOfBirth. Renaming a
            // field therefore renames its box too.
            QLineEdit *box = readOnlyBox(parent_, QStringLiteral("edt") + field);
            binder_->bind(box, data_, field);
            // A width cap would stop a spanning box from filling its columns, so it applies to
            // single-column boxes.
            if (span == 1)
                box->setMaximumWidth(150);
            grid_->addWidget(box, row_, column, 1, span);
            column += span;
            boxes << box;
        }
        if (!after.isEmpty())
            grid_->addWidget(new QLabel(after, parent_), row_, column);
        // One call uses one grid row, however many fields it has. The boxes come back in the order
        // of the fields, and callers rely on that order with first(), at() and mid().
        ++row_;
        return boxes;
    }
    // Two short fields side by side, each after its caption, to keep the panel low enough for a
    // laptop's screen.
    QList<QLineEdit *> pair(const QString &caption, const QString &field,
                            const QString &secondCaption, const QString &secondField)
    {
        QList<QLineEdit *> boxes;
        int column = 0;
        // Both elements are written as std::pair so that the braces form one list of a single
        // type. The running column gives caption 0, box 1, caption 2, box 3.
        for (const auto &[text, name] :
             {std::pair{caption, field}, std::pair{secondCaption, secondField}}) {
            grid_->addWidget(new QLabel(text, parent_), row_, column++);
            QLineEdit *box = readOnlyBox(parent_, QStringLiteral("edt") + name);
            binder_->bind(box, data_, name);
            box->setMaximumWidth(150);
            grid_->addWidget(box, row_, column++);
            boxes << box;
        }
        ++row_;
        return boxes;
    }
    // Affects the rows added from now on; boxes already bound stay with the dataset they were
    // given. The row count runs on, so one grid can hold fields of two datasets.
    void setData(db::Dataset *data) { data_ = data; }

private:
    QGridLayout *grid_;
    QWidget *parent_;
    FieldBinder *binder_;
    db::Dataset *data_;
    int row_;
};

// The cow's status in large bold letters under her details.
QLabel *newStatusPanel(QWidget *parent)
{
    auto *panel = new QLabel(parent);
    panel->setObjectName(QStringLiteral("pnlStatus"));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    QFont big = panel->font();
    big.setBold(true);
    // Scaled from the inherited font, so the panel keeps its proportion to the other text: 10
    // points become 14.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    panel->setFont(big);
    return panel;
}

// Recognises the hidden gesture for a correction: a mouse button released with Ctrl and Shift both
// held. Further modifiers such as Alt do not matter.
bool correctionClick(QEvent *event)
{
    // This test has to come before the cast below, which is valid for a mouse event but not for
    // the other events the filter receives.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto mods = static_cast<QMouseEvent *>(event)->modifiers();
    return (mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier);
}

} // namespace

// Passing null for both makes the main constructor create its own main-window host and dialogs.
TfraCow::TfraCow(QWidget *parent) : TfraCow(nullptr, nullptr, parent) {}

TfraCow::TfraCow(CowDialogs *dialogs, CowHost *host, QWidget *parent)
    : PageFrame(parent),
      binder_(new FieldBinder(this))
{
    setObjectName(QStringLiteral("FCowFrame"));
    // A host passed in is used but not owned, so it must outlive the page. The default one is held
    // by ownHost_.
    if (!host) {
        ownHost_ = std::make_unique<CowMainWindowHost>();
        host = ownHost_.get();
    }
    // Comes after the host is settled, because CowDialogsUi is given a reference to it. A caller
    // may thus pass a host and still get the default dialogs.
    if (!dialogs) {
        ownDialogs_ = std::make_unique<CowDialogsUi>(*host, this);
        dialogs = ownDialogs_.get();
    }
    host_ = host;
    dialogs_ = dialogs;
    // The presenter gets the page while the widget pointers are not yet filled by build(), so
    // calls from it into the page must wait until construction is over.
    presenter_ = std::make_unique<CowPresenter>(*this, *host);
    build();
    // Opening or refreshing can change the row under the card just as scrolling does, so the three
    // signals lead to the same slot.
    for (auto signal :
         {&db::Dataset::afterScroll, &db::Dataset::afterOpen, &db::Dataset::afterRefresh})
        connect(&dm->qCow, signal, this, &TfraCow::cowScrolled);
    connect(&dm->qLiveweight, &db::Dataset::afterOpen, this, [this] {
        if (isVisible())
            ShowWeights();
    });
    // A key rename closes and reopens every open query, the page's own among them.
    addOpenTablesHook([page = QPointer<TfraCow>(this)](bool closeTables) {
        // The hook may be called after the page is gone. QPointer turns null when the page is
        // destroyed, and the call then does nothing.
        if (!page)
            return;
        for (db::Dataset *own : {&page->presenter_->qDaughters, &page->presenter_->qABV,
                                 &page->presenter_->qWork, &page->presenter_->qHerds,
                                 &page->presenter_->qWeightReport, &page->presenter_->qAvgWeight}) {
            // A query that was not open is left closed, so the hook does not load data the page
            // has not asked for.
            if (!own->isOpen())
                continue;
            // With closeTables true the query is just closed. With false it is closed and opened
            // again, which reads its rows anew.
            own->close();
            if (!closeTables)
                own->open();
        }
    });
}

// Defined here, where CowPresenter is a complete type, because unique_ptr needs that to delete it.
TfraCow::~TfraCow() = default;

void TfraCow::build()
{
    pcCow = new QTabWidget(this);
    pcCow->setObjectName(QStringLiteral("pcCow"));
    // The captions must come from the CowPresenter constants. ChangePage finds the page by
    // comparing tab text with them, so a caption worded differently here would leave its page
    // without its own refresh.
    pcCow->addTab(buildDetails(), QString::fromLatin1(CowPresenter::DetailsPage));
    pedigree = new CowPedigreeView(this);
    pcCow->addTab(pedigree, QString::fromLatin1(CowPresenter::PedigreePage));
    pcCow->addTab(buildWeights(), QString::fromLatin1(CowPresenter::LiveweightPage));
    classification = new CowClassView(this);
    pcCow->addTab(classification, QString::fromLatin1(CowPresenter::ClassificationPage));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pcCow);

    // Connected after the tabs are in, because QTabWidget emits currentChanged when its first tab
    // becomes current. The visibility test also keeps a hidden page from loading data.
    connect(pcCow, &QTabWidget::currentChanged, this, [this] {
        if (isVisible())
            ChangePage();
    });
    connect(pedigree, &CowPedigreeView::printRequested, this, [this](int generations) {
        // The note is taken from the box as it stands, so the print carries the text seen on the
        // screen.
        const QString note = pedigree->memPedigreeNote->toPlainText();
        // 4 selects the four-generation certificate; another number falls to the three-generation
        // one.
        if (generations == 4)
            PrintPedigree4(host_->CurrentHerd(), dm->qCow, dm->qPedigree, note);
        else
            PrintPedigree3(host_->CurrentHerd(), dm->qCow, dm->qPedigree, note);
    });
    connect(classification->btnAward, &QPushButton::clicked, this, &TfraCow::editAward);
}

// The order of the steps counts. connectCardBoxes uses boxes made by the identity panel and by the
// statistics sub-page, and the layout at the end uses the notes box and buttons made by
// buildNotesAndCardButtons.
QWidget *TfraCow::buildDetails()
{
    auto *page = new QWidget(this);
    QList<QLineEdit *> damBoxes;
    QGroupBox *identity = buildIdentityPanel(page, damBoxes);
    buildNotesAndCardButtons(page);

    pcDetails = new QTabWidget(page);
    pcDetails->setObjectName(QStringLiteral("pcDetails"));
    // Comes back filled as DonorName, DonorHerd, DonorID. The mid(1) further down drops the name
    // and leaves the other two.
    QList<QLineEdit *> donorBoxes;
    pcDetails->addTab(buildStatisticsSub(donorBoxes),
                      QString::fromLatin1(CowPresenter::StatisticsSub));
    pcDetails->addTab(buildDaughtersSub(), QString::fromLatin1(CowPresenter::DaughtersSub));
    pcDetails->addTab(buildAbvWorkSub(), QString::fromLatin1(CowPresenter::AbvSub));
    pcDetails->addTab(buildImageSub(), QString::fromLatin1(CowPresenter::ImageSub));
    // Connected last, so that adding the tabs above does not run the slot while the page is half
    // built.
    connect(pcDetails, &QTabWidget::currentChanged, this, &TfraCow::detailsSubChanged);

    // The dam's boxes and the embryo donor's herd and number locate that cow.
    connectCardBoxes(damBoxes + donorBoxes.mid(1));
    // The first of the dam's boxes is DamHerdCode. Its text is the herd that eventFilter passes to
    // LocateCow.
    damHerdBox_ = damBoxes.first();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAddCow);
    buttons->addWidget(btnEditCow);
    buttons->addWidget(btnDeleteCow);
    buttons->addStretch();
    auto *leftColumn = new QVBoxLayout;
    leftColumn->addWidget(identity);
    leftColumn->addWidget(new QLabel(QStringLiteral("Notes"), page));
    leftColumn->addWidget(memNotes, 1);
    leftColumn->addLayout(buttons);
    auto *layout = new QHBoxLayout(page);
    // Spare width is shared 2 to 3, so the sub-pages on the right get the larger part.
    layout->addLayout(leftColumn, 2);
    layout->addWidget(pcDetails, 3);
    return page;
}

// The left panel: who she is, with the herd and user-status drop-downs and her status below.
QGroupBox *TfraCow::buildIdentityPanel(QWidget *page, QList<QLineEdit *> &damBoxes)
{
    db::Dataset *cow = &dm->qCow;
    auto *left = new QGroupBox(page);
    auto *grid = new QGridLayout(left);
    grid->setVerticalSpacing(3);
    BoxRows rows(grid, left, binder_, cow);
    const QList<QLineEdit *> ids =
        rows.pair(QStringLiteral("Cow ID"), QStringLiteral("CowID"), QStringLiteral("National ID"),
                  QStringLiteral("NationalID"));
    edtCowID = ids.at(0);
    edtNationalID = ids.at(1);
    dblcHerdCode = new LookupCombo(left);
    dblcHerdCode->setObjectName(QStringLiteral("dblcHerdCode"));
    // The combo is not bound to qCow like the boxes around it. ShowCowHerd puts the cow's herd
    // into it, and a choice goes through MoveToHerd, which can turn it down.
    dblcHerdCode->setLookup(&presenter_->qHerds, QStringLiteral("HerdCode"),
                            {QStringLiteral("HerdCode"), QStringLiteral("Name")});
    // rowCount() gives the first free row here. The pair above took row 0, so the herd goes to row
    // 1 and the rows of `more` run from 2 to 10, which makes statusRow 11 further down.
    const int herdRow = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("Herd Code"), left), herdRow, 0);
    // Covers columns 1 to 3, so its right edge lines up with the second box of the pair() rows.
    grid->addWidget(dblcHerdCode, herdRow, 1, 1, 3);
    BoxRows more(grid, left, binder_, cow, herdRow + 1);
    more.row(QStringLiteral("Name"), {QStringLiteral("Name")}, {}, 2);
    more.pair(QStringLiteral("Birth Date"), QStringLiteral("DateOfBirth"),
              QStringLiteral("Age In Months"), QStringLiteral("AgeInMonths"));
    more.pair(QStringLiteral("Breed"), QStringLiteral("Breed"), QStringLiteral("Herd Book"),
              QStringLiteral("Herdbook"));
    more.row(QStringLiteral("Stud Name"), {QStringLiteral("StudName")}, {}, 3);
    // The second box of the pair, NLISRF, is kept because a correction click on it calls
    // ChangeRFID.
    edtNLISRF = more.pair(QStringLiteral("NLIS VID"), QStringLiteral("NLISID"),
                          QStringLiteral("NLIS EID"), QStringLiteral("NLISRF"))
                    .at(1);
    more.row(QStringLiteral("Sire"), {QStringLiteral("SireBullID"), QStringLiteral("SireName")});
    // The order herd, cow ID, name is relied on by buildDetails, which takes the first box as the
    // dam's herd.
    damBoxes =
        more.row(QStringLiteral("Dam"), {QStringLiteral("DamHerdCode"), QStringLiteral("DamCowID"),
                                         QStringLiteral("DamName")});
    more.pair(QStringLiteral("Tattoo"), QStringLiteral("Tattoo"), QStringLiteral("Ear Tag"),
              QStringLiteral("EarTag"));
    more.row(QStringLiteral("Appendix"), {QStringLiteral("Appendix")});
    dblcUserStatus = new LookupCombo(left);
    dblcUserStatus->setObjectName(QStringLiteral("dblcUserStatus"));
    dblcUserStatus->setLookup(&dm->qUserStatus, QStringLiteral("UserStatus"),
                              {QStringLiteral("UserStatus")});
    btnClearUserStatus = new QToolButton(left);
    btnClearUserStatus->setText(QStringLiteral("X"));
    btnClearUserStatus->setToolTip(QStringLiteral("Clear the user status"));
    const int statusRow = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("User Status"), left), statusRow, 0);
    grid->addWidget(dblcUserStatus, statusRow, 1, 1, 2);
    grid->addWidget(btnClearUserStatus, statusRow, 3, Qt::AlignLeft);
    BoxRows last(grid, left, binder_, cow, statusRow + 1);
    last.pair(QStringLiteral("Purchase"), QStringLiteral("PurchaseDate"),
              QStringLiteral("Vet Check"), QStringLiteral("VetCheck"));
    pnlStatus = newStatusPanel(left);
    binder_->bind(pnlStatus, cow, QStringLiteral("Status"));
    // Spans the four columns of the pair() rows and the stretching column 4, so the status runs
    // the full width of the group.
    grid->addWidget(pnlStatus, grid->rowCount(), 0, 1, 5);
    grid->setColumnStretch(4, 1); // a wide screen widens the space after the boxes
    return left;
}

void TfraCow::buildNotesAndCardButtons(QWidget *page)
{
    memNotes = new QPlainTextEdit(page);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    binder_->bind(memNotes, &dm->qCow, QStringLiteral("Notes"));
    // textChanged also fires when the binder loads another cow's notes, so notesEdited has to tell
    // typing from loading.
    connect(memNotes, &QPlainTextEdit::textChanged, this, &TfraCow::notesEdited);

    btnAddCow = new QPushButton(QStringLiteral("&Add Cow"), page);
    btnEditCow = new QPushButton(QStringLiteral("&Edit Cow"), page);
    btnDeleteCow = new QPushButton(QStringLiteral("&Delete Cow"), page);
    connect(btnAddCow, &QPushButton::clicked, this, &TfraCow::addCow);
    connect(btnEditCow, &QPushButton::clicked, this, &TfraCow::editCow);
    connect(btnDeleteCow, &QPushButton::clicked, this, &TfraCow::deleteCow);
}

// Her lactation, reproduction and other statistics; donorBoxes gets the embryo donor's boxes.
QWidget *TfraCow::buildStatisticsSub(QList<QLineEdit *> &donorBoxes)
{
    db::Dataset *cow = &dm->qCow;
    auto *stats = new QWidget(pcDetails);
    auto *statsLayout = new QVBoxLayout(stats);
    auto *lactGroup = new QGroupBox(QStringLiteral("Lactation Statistics"), stats);
    auto *lactGrid = new QGridLayout(lactGroup);
    BoxRows lact(lactGrid, lactGroup, binder_, cow);
    // first() keeps the CalvingDate box, which correction() needs for clearing a calving. The
    // dry-off and termination boxes below are kept for the same use.
    edtCalvingDate = lact.row(QStringLiteral("Calved"),
                              {QStringLiteral("CalvingDate"), QStringLiteral("DaysInMilk")},
                              QStringLiteral("Days In Milk"))
                         .first();
    lact.row(QStringLiteral("Mastitis Cases"), {QStringLiteral("MastitisCount")});
    lact.row(QStringLiteral("Due Dry"), {QStringLiteral("DryOffDue"), QStringLiteral("DryDueDays")},
             QStringLiteral("Days Until Dry Off Due"));
    edtDryOffDate =
        lact.row(QStringLiteral("Dry"), {QStringLiteral("DryOffDate"), QStringLiteral("DaysDry")},
                 QStringLiteral("Days Dry"))
            .first();
    auto *reproGroup = new QGroupBox(QStringLiteral("Reproduction Statistics"), stats);
    auto *reproGrid = new QGridLayout(reproGroup);
    BoxRows repro(reproGrid, reproGroup, binder_, cow);
    repro.row(QStringLiteral("Last Mated/Heat"),
              {QStringLiteral("LastMatingDate"), QStringLiteral("DaysAfterMating")},
              QStringLiteral("Days After Mating/Heat"));
    repro.row(QStringLiteral("Heats"), {QStringLiteral("Heats")});
    repro.row(QStringLiteral("Matings"), {QStringLiteral("Matings")});
    repro.row(QStringLiteral("Ex. Calving"),
              {QStringLiteral("ExCalvingDate"), QStringLiteral("ExCalvingDays")},
              QStringLiteral("Days Until Calving"));
    repro.row(QStringLiteral("Weeks In Calf"), {QStringLiteral("WeeksInCalf")});
    repro.row(QStringLiteral("Ex. Calve Sire"),
              {QStringLiteral("LastMatingSireID"), QStringLiteral("LastMatingSireName")});
    repro.row(QStringLiteral("Confirmed Preg."), {QStringLiteral("ConfirmPreg")});
    donorBoxes = repro.row(
        QStringLiteral("Embryo Donor"),
        {QStringLiteral("DonorName"), QStringLiteral("DonorHerd"), QStringLiteral("DonorID")});
    auto *cowGroup = new QGroupBox(QStringLiteral("Cow Statistics"), stats);
    auto *cowGrid = new QGridLayout(cowGroup);
    // Starts on qWHDrug, which supplies the two withholding rows, and is switched to the cow
    // afterwards.
    BoxRows cowStats(cowGrid, cowGroup, binder_, &dm->qWHDrug);
    cowStats.row(QStringLiteral("Milk Withholding"),
                 {QStringLiteral("MilkFree"), QStringLiteral("MilkDrug"),
                  QStringLiteral("MilkFreeSession")});
    cowStats.row(QStringLiteral("Meat Withholding"),
                 {QStringLiteral("MeatFree"), QStringLiteral("MeatDrug")});
    // From here the rows read qCow. The count carries on, so Condition lands in row 2 and
    // Terminated in row 3 of the same grid.
    cowStats.setData(cow);
    cowStats.row(QStringLiteral("Condition"),
                 {QStringLiteral("ConditionDate"), QStringLiteral("ConditionScore")});
    edtTerminationDate = cowStats
                             .row(QStringLiteral("Terminated"), {QStringLiteral("TerminationDate"),
                                                                 QStringLiteral("TerminationCode")})
                             .first();
    statsLayout->addWidget(lactGroup);
    statsLayout->addWidget(reproGroup);
    statsLayout->addWidget(cowGroup);
    statsLayout->addStretch();
    // Close rows, so that the three groups leave the page's buttons in view on a laptop.
    statsLayout->setContentsMargins(4, 4, 4, 4);
    statsLayout->setSpacing(4);
    for (QGridLayout *g : {lactGrid, reproGrid, cowGrid}) {
        // columnCount() is the index just past the last column. The lactation grid uses columns 0
        // to 3, so an empty column 4 takes the spare width and the boxes stay together on the
        // left.
        g->setColumnStretch(g->columnCount(), 1);
        g->setVerticalSpacing(3);
        g->setContentsMargins(6, 4, 6, 4);
    }
    return stats;
}

QWidget *TfraCow::buildDaughtersSub()
{
    auto *daughters = new QWidget(pcDetails);
    auto *daughtersLayout = new QVBoxLayout(daughters);
    lblDaughters = new QLabel(daughters);
    dbgDaughters = newGrid(daughters, "dbgDaughters");
    // The grid is the model's parent, so the model is deleted together with it.
    auto *daughterModel = new DatasetModel(&presenter_->qDaughters, dbgDaughters);
    daughterModel->setColumns({{QStringLiteral("HerdCode"), QStringLiteral("Herd"), {}},
                               {QStringLiteral("CowID"), QStringLiteral("ID"), {}},
                               {QStringLiteral("DateOfBirth"), QStringLiteral("DoB"), {}},
                               {QStringLiteral("Breed"), QStringLiteral("Breed"), {}},
                               {QStringLiteral("Status"), QStringLiteral("Status"), {}},
                               {QStringLiteral("Name"), QStringLiteral("Name"), {}}});
    dbgDaughters->setModel(daughterModel);
    // Closing is among the signals so that the caption drops to 0 when the query closes. The count
    // is asked only while the query is open.
    for (auto signal : {&db::Dataset::afterOpen, &db::Dataset::afterClose,
                        &db::Dataset::afterScroll, &db::Dataset::afterRefresh})
        connect(&presenter_->qDaughters, signal, this, [this] {
            lblDaughters->setText(QStringLiteral("Daughters Listed  %1")
                                      .arg(presenter_->qDaughters.isOpen()
                                               ? presenter_->qDaughters.recordCount()
                                               : 0));
        });
    connect(dbgDaughters, &QTableView::clicked, this, [this](const QModelIndex &index) {
        db::Dataset &d = presenter_->qDaughters;
        // The index comes from the view and the data from the query, so the row is checked against
        // the query before it is read.
        if (!d.isOpen() || d.isEmpty() || index.row() >= d.recordCount())
            return;
        const int column = d.fieldIndex(QStringLiteral("CowID"));
        // The view row is used as the record number, so the grid must keep the query's own order;
        // a sorting layer between them would pick the wrong daughter. The herd is taken from the
        // row, as she may stand in another herd than her dam.
        host_->LocateCow(d.textOf(index.row(), d.fieldIndex(QStringLiteral("HerdCode"))),
                         QStringLiteral("CowID"), d.textOf(index.row(), column));
    });
    daughtersLayout->addWidget(lblDaughters);
    daughtersLayout->addWidget(dbgDaughters, 1);
    return daughters;
}

// Her breeding values beside the workabilities the farmer scored.
QWidget *TfraCow::buildAbvWorkSub()
{
    auto *abv = new QWidget(pcDetails);
    auto *abvLayout = new QHBoxLayout(abv);
    auto *abvGroup = new QGroupBox(QStringLiteral("ABV's"), abv);
    auto *abvGrid = new QGridLayout(abvGroup);
    abvGrid->setVerticalSpacing(2);
    BoxRows abvs(abvGrid, abvGroup, binder_, &presenter_->qABV);
    abvs.row(QStringLiteral("ABV Date"), {QStringLiteral("ABVDate")});
    // Where a trait has a reliability of its own, it is the second field and stands in column 2
    // beside the value.
    abvs.row(QStringLiteral("BPI"), {QStringLiteral("BPI"), QStringLiteral("BPIReliability")},
             QStringLiteral("Reliability"));
    abvs.row(QStringLiteral("Milk"), {QStringLiteral("Milk")});
    abvs.row(QStringLiteral("Fat / Fat %"), {QStringLiteral("Fat"), QStringLiteral("FatPercent")});
    abvs.row(QStringLiteral("Protein / Protein %"),
             {QStringLiteral("Protein"), QStringLiteral("ProteinPercent")});
    abvs.row(QStringLiteral("Production Traits Reliability"), {QStringLiteral("Reliability")});
    abvs.row(QStringLiteral("Daughter Fertility"),
             {QStringLiteral("ABVDaughterFertility"), QStringLiteral("RelDaughterFertility")});
    abvs.row(QStringLiteral("Feed Efficiency"),
             {QStringLiteral("ABVFeedEfficiency"), QStringLiteral("ReliabilityFeedEfficiency")});
    abvs.row(QStringLiteral("Residual Survival"),
             {QStringLiteral("ABVResidualSurvival"), QStringLiteral("RelResidualSurvival")});
    abvs.row(QStringLiteral("Type Weighted Index"),
             {QStringLiteral("TypeWeightedIndex"), QStringLiteral("ReliabilityTWI")});
    abvs.row(QStringLiteral("Health Weighted Index"),
             {QStringLiteral("HealthWeightedIndex"), QStringLiteral("ReliabilityHWI")});
    abvs.row(QStringLiteral("Somatic Cell Count"),
             {QStringLiteral("ABVSomaticCellCount"), QStringLiteral("ReliabilityCellCount")});
    abvs.row(QStringLiteral("Calving Ease"),
             {QStringLiteral("ABVCalvingEase"), QStringLiteral("ReliabilityCalvingEase")});
    abvs.row(QStringLiteral("Survival"),
             {QStringLiteral("ABVSurvival"), QStringLiteral("ReliabilitySurvival")});
    abvs.row(QStringLiteral("Milking Speed"), {QStringLiteral("ABVMilkingSpeed")});
    abvs.row(QStringLiteral("Likability"), {QStringLiteral("ABVLikability")});
    abvs.row(QStringLiteral("Temperament"), {QStringLiteral("ABVTemperament")});
    abvs.row(QStringLiteral("Workability Reliability"), {QStringLiteral("ReliabilityWorkability")});
    abvLayout->addWidget(abvGroup, 2);
    // The column with a stretch below the group keeps Workabilities at its natural height, instead
    // of being pulled as tall as the breeding values beside it.
    auto *workColumn = new QVBoxLayout;
    workColumn->addWidget(buildWorkabilitiesGroup(abv));
    workColumn->addStretch();
    abvLayout->addLayout(workColumn, 1);
    return abv;
}

QGroupBox *TfraCow::buildWorkabilitiesGroup(QWidget *parent)
{
    auto *workGroup = new QGroupBox(QStringLiteral("Workabilities"), parent);
    auto *workGrid = new QGridLayout(workGroup);
    BoxRows work(workGrid, workGroup, binder_, &presenter_->qWork);
    work.row(QStringLiteral("Likability"), {QStringLiteral("Likability")});
    work.row(QStringLiteral("Temperament"), {QStringLiteral("Temperament")});
    work.row(QStringLiteral("Milking Speed"), {QStringLiteral("MilkingSpeed")});
    btnEditWork = new QPushButton(QStringLiteral("Edit &Workabilities"), workGroup);
    // Row 3 is the first below the three trait rows 0 to 2. The number is fixed, so a further row
    // needs it raised, or the button would share a cell with that row.
    workGrid->addWidget(btnEditWork, 3, 0, 1, 2);
    connect(btnEditWork, &QPushButton::clicked, this, [this] {
        // The form is made out for a calving date and a lactation, so an uncalved cow is turned
        // away before it is built.
        if (dm->qCow.isNull(QStringLiteral("CalvingDate"))) {
            prompter().information(QStringLiteral("This cow has not calved.\r\rYou can not add "
                                                  "workabilities to uncalved cows."));
            return;
        }
        const db::Dataset &cow = dm->qCow;
        WorkabilityForm form = CowWorkabilityForm(
            cow.asString(QStringLiteral("NationalID")), cow.asString(QStringLiteral("CowID")),
            cow.asString(QStringLiteral("Name")), cow.asDate(QStringLiteral("CalvingDate")),
            cow.asString(QStringLiteral("LactationNo")));
        dialogs_->EditWorkabilities(form);
        // Reopened whatever the farmer did in the dialog, so the three bound boxes show what is
        // stored now.
        presenter_->qWork.close();
        presenter_->qWork.open();
    });
    return workGroup;
}

QWidget *TfraCow::buildImageSub()
{
    auto *image = new QWidget(pcDetails);
    auto *imageLayout = new QVBoxLayout(image);
    pnlImage = new QLabel(image);
    pnlImage->setObjectName(QStringLiteral("pnlImage"));
    pnlImage->setFrameShape(QFrame::Panel);
    pnlImage->setFrameShadow(QFrame::Sunken);
    pnlImage->setAlignment(Qt::AlignCenter);
    pnlImage->setText(QStringLiteral("Cow Image"));
    pnlImage->setMinimumSize(200, 150);
    // A child of the panel but in no layout, so its place and size come from ScaleImage. Its
    // pixmap is stretched to that rectangle, which means the picture's proportions depend on the
    // rectangle alone.
    imgCow = new QLabel(pnlImage);
    imgCow->setScaledContents(true);
    imgCow->hide();
    imgCow->installEventFilter(this);
    // The panel is watched for clicks and also for its Resize events, on which the picture is
    // fitted again.
    pnlImage->installEventFilter(this);
    btnAddImage = new QPushButton(QStringLiteral("Add &Image"), image);
    btnClearImage = new QPushButton(QStringLiteral("&Clear Image"), image);
    connect(btnAddImage, &QPushButton::clicked, this, &TfraCow::addImage);
    connect(btnClearImage, &QPushButton::clicked, this, [this] {
        // The picture is reloaded only when ClearImage reports true; otherwise the one on show
        // stays.
        if (presenter_->card().ClearImage())
            loadImage();
    });
    auto *imageButtons = new QHBoxLayout;
    imageButtons->addWidget(btnAddImage);
    imageButtons->addWidget(btnClearImage);
    imageButtons->addStretch();
    imageLayout->addWidget(pnlImage, 1);
    imageLayout->addLayout(imageButtons);
    return image;
}

// What the farmer can do on the card's boxes: choose a herd or a user status, and click a box
// with keys held for a correction, or a dam's or donor's box to find that cow.
void TfraCow::connectCardBoxes(const QList<QLineEdit *> &locatingBoxes)
{
    // An empty key, or the herd she is already in, is no move and asks nothing of the card.
    connect(dblcHerdCode, &LookupCombo::keyChosen, this, [this](const QString &herd) {
        if (herd.isEmpty() || herd == dm->qCow.asString(QStringLiteral("HerdCode")))
            return;
        // After a move that did not go through, the combo still shows the chosen herd, so the
        // stored one is put back.
        if (!presenter_->card().MoveToHerd(herd))
            ShowCowHerd();
    });
    connect(dblcUserStatus, &LookupCombo::keyChosen, this,
            [this](const QString &status) { presenter_->card().SetUserStatus(status); });
    connect(btnClearUserStatus, &QToolButton::clicked, this,
            [this] { presenter_->card().ClearUserStatus(); });
    // correction() tells these boxes apart by pointer. One added here also needs a branch there,
    // or a click with the keys held falls through as an ordinary click.
    for (QWidget *box : QList<QWidget *>{edtCalvingDate, edtDryOffDate, edtTerminationDate,
                                         edtCowID, edtNationalID, edtNLISRF, pnlStatus})
        box->installEventFilter(this);
    for (QLineEdit *box : locatingBoxes) {
        box->installEventFilter(this);
        // The mark on the widget lets eventFilter recognise these boxes without a list kept in the
        // class.
        box->setProperty("locatesDam", true);
    }
}

QWidget *TfraCow::buildWeights()
{
    auto *page = new QWidget(this);
    btnAddWeights = new QPushButton(QString::fromLatin1(CowPresenter::AddWeightsSub), page);
    btnWeightReport = new QPushButton(QString::fromLatin1(CowPresenter::WeightReportSub), page);
    for (QPushButton *b : {btnAddWeights, btnWeightReport}) {
        b->setCheckable(true);
        // Auto-exclusive buttons under one parent uncheck each other, so
        // btnWeightReport->isChecked() alone tells which sub-page is chosen. ActiveSubTab,
        // ChangePage and the chart read that state.
        b->setAutoExclusive(true);
    }
    btnAddWeights->setChecked(true);
    // clicked is emitted after the checked state has changed, so the ChangePage reached through
    // showWeightSub already sees the new sub-page.
    connect(btnAddWeights, &QPushButton::clicked, this, [this] { showWeightSub(false); });
    connect(btnWeightReport, &QPushButton::clicked, this, [this] { showWeightSub(true); });

    auto *entry = new QWidget(page);
    auto *entryGrid = new QGridLayout;
    edtWCowID = new QLineEdit(entry);
    edtWCowID->setObjectName(QStringLiteral("edtWCowID"));
    edtWCowID2 = readOnlyBox(entry, QStringLiteral("edtWCowID2"));
    edtWName = readOnlyBox(entry, QStringLiteral("edtWName"));
    edtWStatus = readOnlyBox(entry, QStringLiteral("edtWStatus"));
    // The weighing date starts at today: a box the farmer types over section by section.
    deWDate = newDateBox(entry, false);
    deWDate->setObjectName(QStringLiteral("deWDate"));
    edtWAge = new QLineEdit(entry);
    edtWAge->setObjectName(QStringLiteral("edtWAge"));
    // An age typed in is the age of the cow shown.
    connect(edtWAge, &QLineEdit::textEdited, this, [this] {
        const bool cow = dm->qCow.isOpen() && !dm->qCow.isEmpty();
        // textEdited is emitted for typing but not for setText, so code that fills the age has to
        // set ageFor itself, as PutCow and showEntry do. Without a current cow the mark is empty.
        edtWAge->setProperty("ageFor",
                             cow ? dm->qCow.asString(QStringLiteral("NationalID")) : QString());
    });
    edtWeight = new QLineEdit(entry);
    edtWeight->setObjectName(QStringLiteral("edtWeight"));
    btnWSave = new QPushButton(QStringLiteral("&Save"), entry);
    btnWDelete = new QPushButton(QStringLiteral("&Delete"), entry);
    // eventFilter needs these for two things: filtering the keys of the two number boxes, and
    // acting when the cow ID or the date loses the focus.
    for (QWidget *box : QList<QWidget *>{edtWCowID, edtWeight, deWDate})
        box->installEventFilter(this);
    const QList<QPair<QString, QWidget *>> boxes{
        // The second box shows the number of the cow the first one found.
        {QStringLiteral("Cow ID"), edtWCowID}, {QStringLiteral("Cow Found"), edtWCowID2},
        {QStringLiteral("Name"), edtWName},    {QStringLiteral("Status"), edtWStatus},
        {QStringLiteral("Date"), deWDate},     {QStringLiteral("Age In Months"), edtWAge},
        {QStringLiteral("Weight"), edtWeight}};
    // Captions go in row 0 and boxes in row 1. The seven pairs take columns 0 to 6, so Save,
    // Delete and Print follow in 7, 8 and 9; they are placed by boxes.size() and move along when a
    // pair is added.
    for (int i = 0; i < boxes.size(); ++i) {
        auto *caption = new QLabel(boxes[i].first, entry);
        caption->setBuddy(boxes[i].second);
        entryGrid->addWidget(caption, 0, i);
        entryGrid->addWidget(boxes[i].second, 1, i);
    }
    entryGrid->addWidget(btnWSave, 1, boxes.size());
    entryGrid->addWidget(btnWDelete, 1, boxes.size() + 1);
    btnWPrint = new QToolButton(entry);
    btnWPrint->setText(QStringLiteral("&Print"));
    btnWPrint->setPopupMode(QToolButton::InstantPopup);
    auto *printMenu = new QMenu(btnWPrint);
    fillPrintMenu(
        printMenu, [this](int layout) { presenter_->PrintCowWeighings(layout); },
        [this] { ExportGridToChosenFile(dbgLiveweight); });
    // The layout entries are set at each opening of the menu, not once when the page is built.
    connect(printMenu, &QMenu::aboutToShow, this, [printMenu] {
        SetLayoutMenu(QStringLiteral("Reports"),
                      QString::fromLatin1(Liveweights::cowGridReportName), printMenu);
    });
    btnWPrint->setMenu(printMenu);
    entryGrid->addWidget(btnWPrint, 1, boxes.size() + 2);
    connect(btnWSave, &QPushButton::clicked, this, &TfraCow::saveWeight);
    connect(btnWDelete, &QPushButton::clicked, this, &TfraCow::deleteWeight);
    dbgLiveweight = newGrid(entry, "dbgLiveweight");
    auto *weighings = new DatasetModel(&dm->qLiveweight, dbgLiveweight);
    weighings->setColumns(
        {{QStringLiteral("WeightDate"), QStringLiteral("Weight Date"), {}},
         {QStringLiteral("Weight"), QStringLiteral("Weight"), {}},
         {QStringLiteral("AgeInMonths"), QStringLiteral("Age In Months"), {}},
         {QStringLiteral("PrevDate"), QStringLiteral("Prev Date"), {}},
         {QStringLiteral("PrevWeight"), QStringLiteral("Prev Weight"), {}},
         {QStringLiteral("Days"), QStringLiteral("Days"), {}},
         {QStringLiteral("Gain"), QStringLiteral("Gain"), {}},
         {QStringLiteral("DailyWeightGain"), QStringLiteral("Daily Weight Gain"), {}}});
    dbgLiveweight->setModel(weighings);
    weighings->follow(dbgLiveweight);
    // A column moved or resized by the farmer keeps its place and width.
    auto saveLayout = [this] {
        if (dm->qLiveweight.isOpen())
            SaveGridLayout(dbgLiveweight, QStringLiteral("Reports"),
                           QString::fromLatin1(Liveweights::cowGridReportName));
    };
    connect(dbgLiveweight->horizontalHeader(), &QHeaderView::sectionMoved, this, saveLayout);
    connect(dbgLiveweight->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this, saveLayout](int, int, int) {
                // sectionResized is also emitted when code sets the widths, as when a layout is
                // loaded. The mouse being over the header is taken as the sign of a drag by the
                // farmer, so that loading does not write the layout back.
                if (dbgLiveweight->horizontalHeader()->underMouse())
                    saveLayout();
            });
    lblCowAvgGain = new QLabel(entry);
    auto *entryLayout = new QVBoxLayout(entry);
    entryLayout->addLayout(entryGrid);
    entryLayout->addWidget(dbgLiveweight, 1);
    entryLayout->addWidget(lblCowAvgGain);

    weightReport = new ListReportPanel(presenter_->weightList, presenter_->qWeightReport,
                                       ListReportPanel::AllParts, page);
    weightReport->setObjectName(QStringLiteral("weightReport"));
    weightReport->setCountCaption(QStringLiteral("Weighings Listed"));
    deWStart = newDateBox(weightReport, true);
    deWEnd = newDateBox(weightReport, true);
    weightReport->topRow()->addWidget(new QLabel(QStringLiteral("Weighed From"), weightReport));
    weightReport->topRow()->addWidget(deWStart);
    weightReport->topRow()->addWidget(new QLabel(QStringLiteral("To"), weightReport));
    weightReport->topRow()->addWidget(deWEnd);
    weightReport->topRow()->addStretch();
    lblReportAvgGain = new QLabel(weightReport);
    weightReport->addBelowGrid(lblReportAvgGain);
    connect(weightReport, &ListReportPanel::applied, this, &TfraCow::DisplayWeightReport);
    // A null QDate empties both boxes, which lifts the period from the report.
    connect(weightReport->btnClear, &QPushButton::clicked, this, [this] {
        setDateBoxValue(deWStart, QDate());
        setDateBoxValue(deWEnd, QDate());
    });
    connect(weightReport, &ListReportPanel::printRequested, this, [this](int layout) {
        // The dates may have been changed since the report was last applied, so they are read
        // again. If either box gives no value, nothing is printed.
        if (readWeightDates())
            presenter_->PrintWeights(layout);
    });
    connect(weightReport, &ListReportPanel::rowClicked, this, [this] {
        // The cow ID is read from the query's current record, and she is looked up in the current
        // herd.
        host_->LocateCow(host_->CurrentHerd(), QStringLiteral("CowID"),
                         presenter_->qWeightReport.asString(QStringLiteral("CowID")));
    });
    pcWeights = new QStackedWidget(page);
    // The order fixes the indexes showWeightSub uses: 0 for entry, 1 for the report.
    pcWeights->addWidget(entry);
    pcWeights->addWidget(weightReport);

    chtWeight = new ChartView(page);
    chtWeight->setObjectName(QStringLiteral("chtWeight"));
    chtWeight->setTitle(QStringLiteral("Weight Vs Target"));
    chtWeight->setMinimumWidth(380);
    btnPrintGraph = new QPushButton(QStringLiteral("Print Graph"), page);
    connect(btnPrintGraph, &QPushButton::clicked, this, [this] {
        // The title carries the period, so the dates are read into weightDates first. A box that
        // gives no value stops the print.
        if (!readWeightDates())
            return;
        chtWeight->print(
            Liveweights::PrintTitle(QStringLiteral("Weight Graph"), presenter_->weightDates),
            presenter_->WeightSubtitle());
    });
    auto *chartColumn = new QVBoxLayout;
    chartColumn->addWidget(chtWeight, 1);
    chartColumn->addWidget(btnPrintGraph, 0, Qt::AlignRight);

    auto *subButtons = new QHBoxLayout;
    subButtons->addWidget(btnAddWeights);
    subButtons->addWidget(btnWeightReport);
    subButtons->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(pcWeights, 3);
    body->addLayout(chartColumn, 2);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(subButtons);
    layout->addLayout(body, 1);
    return page;
}

// --- the page ---------------------------------------------------------------------------------

std::vector<db::Dataset *> TfraCow::datasets() const
{
    return presenter_->datasets();
}

QString TfraCow::ActiveTab() const
{
    return pcCow->tabText(pcCow->currentIndex());
}

QString TfraCow::ActiveSubTab() const
{
    return QString::fromLatin1(btnWeightReport->isChecked() ? CowPresenter::WeightReportSub
                                                            : CowPresenter::AddWeightsSub);
}

bool TfraCow::CowIdEnabled() const
{
    // The cow ID can be typed while the Liveweight page is in front, its entry sub-page is chosen
    // and the box itself is enabled.
    return ActiveTab() == QLatin1String(CowPresenter::LiveweightPage)
           && !btnWeightReport->isChecked() && edtWCowID->isEnabled();
}

// The weighing date in its box, for showing an age: none while the box is empty (the farmer is
// told of that at Save, not on the way there).
// The age beside the weighing follows the date as typed so far, quietly: a text that is no date
// shows no age and is refused when the box is left or the weighing saved, not here as well.
static QDate weighingDateShown(const DateEntry *box)
{
    const TypedDate typed = ParseTypedDate(box->text(), clock().today());
    return typed.valid() ? typed.date : QDate();
}

// Fills the weighing boxes for a cow that was found and moves on to the date. The ID goes into
// both the typed and the found box, so the two agree afterwards.
void TfraCow::PutCow(const QString &cowId, const QString &name, const QString &status)
{
    edtWCowID->setText(cowId);
    edtWCowID2->setText(cowId);
    edtWName->setText(name);
    edtWStatus->setText(status);
    // The navigation made her current: the age follows her.
    if (dm->qCow.isOpen() && !dm->qCow.isEmpty()) {
        // Worked out at the date in the box, not at today, so a weighing entered late gets the age
        // she had that day. With no current cow the age is left alone.
        edtWAge->setText(Liveweights::AgeAt(dm->qCow.asDate(QStringLiteral("DateOfBirth")),
                                            weighingDateShown(deWDate)));
        // Goes together with the age: the mark has to name the cow the figure was worked out for.
        edtWAge->setProperty("ageFor", dm->qCow.asString(QStringLiteral("NationalID")));
    }
    // Comes after the boxes are filled. If the cow ID box held the focus, this sends it a
    // FocusOut, and leaveWeightCowId may then run inside this call and read those boxes. Selecting
    // the text lets a new date replace it.
    deWDate->setFocus();
    deWDate->selectAll();
}

void TfraCow::FocusCowId()
{
    edtWCowID->setFocus();
    edtWCowID->selectAll();
}

void TfraCow::ChangePage()
{
    const QString tab = ActiveTab();
    // The presenter goes first with the three captions, so that the widgets below are filled after
    // it has dealt with the page's data.
    presenter_->ChangePage(tab, pcDetails->tabText(pcDetails->currentIndex()), ActiveSubTab());
    if (tab == QLatin1String(CowPresenter::DetailsPage)) {
        // The lists are read again before ShowCowHerd sets the keys, so that a herd or status
        // added meanwhile is there to be shown.
        dblcHerdCode->reload();
        dblcUserStatus->reload();
        ShowCowHerd();
        if (pcDetails->tabText(pcDetails->currentIndex()) == QLatin1String(CowPresenter::ImageSub))
            loadImage();
    } else if (tab == QLatin1String(CowPresenter::LiveweightPage)) {
        if (btnWeightReport->isChecked()) {
            // The filter fields are loaded before the report is run, which starts from the panel's
            // settings.
            weightReport->loadFilterFields();
            DisplayWeightReport();
        } else {
            const db::Dataset &cow = dm->qCow;
            // Without a current cow the four boxes are emptied, so the details of the last one do
            // not stay behind. The age is not touched; its ageFor mark still tells whose it is.
            const bool row = cow.isOpen() && !cow.isEmpty();
            auto text = [&](const char *f) {
                return row ? cow.asString(QString::fromLatin1(f)) : QString();
            };
            edtWCowID->setText(text("CowID"));
            edtWCowID2->setText(text("CowID"));
            edtWName->setText(text("Name"));
            edtWStatus->setText(text("Status"));
            // A box without a date (or with the old placeholder day) starts on today.
            const TypedDate shown = ParseTypedDate(deWDate->text(), clock().today());
            // Another valid date is kept. A farmer entering a group weighed on one day types the
            // date once, and it survives changes of page.
            if (!shown.valid() || shown.date == QDate(2000, 1, 1))
                setDateBoxValue(deWDate, clock().today());
            edtWCowID->setFocus();
        }
    } else if (tab == QLatin1String(CowPresenter::ClassificationPage)) {
        classification->ShowBars();
    }
}

void TfraCow::HerdChanged()
{
    // The page in front is rebuilt as if it had just been chosen, so its data follows the new
    // herd.
    ChangePage();
}

void TfraCow::GroupChanged()
{
    // Of the pages here, the group concerns just the weight report, so the others are not
    // reloaded.
    if (ActiveTab() == QLatin1String(CowPresenter::LiveweightPage) && btnWeightReport->isChecked())
        DisplayWeightReport();
}

void TfraCow::detailsSubChanged()
{
    // A hidden page loads nothing. ChangePage passes the same sub-page caption to the presenter,
    // so the choice made meanwhile is used when it next runs.
    if (!isVisible())
        return;
    const QString sub = pcDetails->tabText(pcDetails->currentIndex());
    presenter_->DetailsSubChanged(sub);
    if (sub == QLatin1String(CowPresenter::ImageSub))
        loadImage();
}

void TfraCow::showWeightSub(bool report)
{
    // The stack is switched before ChangePage fills the sub-page. The checked button, not the
    // stack index, is what ChangePage goes by.
    pcWeights->setCurrentIndex(report ? 1 : 0);
    if (isVisible())
        ChangePage();
}

bool TfraCow::readWeightDates()
{
    // An optional without a value means the box could not give a date, and the caller stops. Both
    // boxes are read before weightDates is set, so a bad end date does not leave a new start
    // beside an old end.
    const std::optional<QDate> start = deWStart->value();
    if (!start)
        return false;
    const std::optional<QDate> end = deWEnd->value();
    if (!end)
        return false;
    presenter_->weightDates = {*start, *end};
    return true;
}

void TfraCow::DisplayWeightReport()
{
    if (readWeightDates())
        presenter_->DisplayWeightReport();
}

void TfraCow::RefreshWeightChart()
{
    // Cleared before the test below, so that closed targets leave an empty chart and not the lines
    // of the last cow.
    chtWeight->clear();
    if (!dm->qWeightTarget.isOpen())
        return;
    chtWeight->fill(dm->qWeightTarget, QStringLiteral("AgeInMonths"),
                    {{QStringLiteral("Holstein"), QStringLiteral("Holstein Target"), {}, false, {}},
                     {QStringLiteral("Jersey"), QStringLiteral("Jersey Target"), {}, false, {}}});
    // The third line follows the chosen sub-page: the average weights for the report, or this
    // cow's own weighings for entry. Both run over AgeInMonths, the same axis as the targets, so
    // that they can be compared.
    if (btnWeightReport->isChecked())
        chtWeight->fill(
            presenter_->qAvgWeight, QStringLiteral("AgeInMonths"),
            {{QStringLiteral("AvgOfWeight"), QStringLiteral("Avg Weight"), {}, false, {}}});
    else
        chtWeight->fill(
            dm->qLiveweight, QStringLiteral("AgeInMonths"),
            {{QStringLiteral("Weight"), QStringLiteral("Selected Animal"), {}, false, {}}});
}

// --- following the current cow ----------------------------------------------------------------

void TfraCow::cowScrolled()
{
    // The other pages are not touched here, and ChangePage sets the combos and the picture when
    // Details comes to the front.
    if (!isVisible() || ActiveTab() != QLatin1String(CowPresenter::DetailsPage))
        return;
    ShowCowHerd();
    if (pcDetails->tabText(pcDetails->currentIndex()) == QLatin1String(CowPresenter::ImageSub))
        loadImage();
}

void TfraCow::ShowCowHerd()
{
    const db::Dataset &cow = dm->qCow;
    const bool row = cow.isOpen() && !cow.isEmpty();
    // An empty key clears the combo when there is no cow, so the last cow's herd does not stay on
    // show.
    dblcHerdCode->setKey(row ? cow.asString(QStringLiteral("HerdCode")) : QString());
    dblcUserStatus->setKey(row ? cow.asString(QStringLiteral("UserStatus")) : QString());
}

void TfraCow::loadImage()
{
    // Reset first, so that each early return below leaves a null picture_ and the placeholder
    // text. ScaleImage and the click that opens the picture both test for null.
    picture_ = QPixmap();
    imgCow->hide();
    pnlImage->setText(QStringLiteral("Cow Image"));
    const db::Dataset &cow = dm->qCow;
    if (!cow.isOpen() || cow.isEmpty())
        return;
    const QString path = cow.asString(QStringLiteral("ImagePath"));
    if (path.isEmpty())
        return;
    // A picture that cannot be read leaves the panel empty with a word on why.
    if (!picture_.load(path)) {
        pnlImage->setText(QStringLiteral("The picture %1 cannot be read.").arg(path));
        return;
    }
    imgCow->setPixmap(picture_);
    imgCow->show();
    // The label has no layout to size it, so the new picture has to be fitted as soon as it is
    // shown.
    ScaleImage();
}

void TfraCow::ScaleImage()
{
    if (picture_.isNull())
        return;
    // Works from the panel's present size and the picture's original size, not from the last
    // scaled result, so repeated resizing loses no quality.
    imgCow->setGeometry(CowCard::ScaleImage(pnlImage->size(), picture_.size()));
}

void TfraCow::resizeEvent(QResizeEvent *event)
{
    PageFrame::resizeEvent(event);
    ScaleImage();
}

// --- what the farmer does ---------------------------------------------------------------------

void TfraCow::addCow()
{
    CowEditorForm form = CowEditor::ForAdd(host_->CurrentHerd());
    // The result is not looked at: the focus goes back to the group selector whether the farmer
    // saved or cancelled.
    dialogs_->EditCow(form);
    host_->FocusGroupSelector();
}

void TfraCow::editCow()
{
    const db::Dataset &cow = dm->qCow;
    // ForEdit fills the form from the current row, so there must be one.
    if (!cow.isOpen() || cow.isEmpty())
        return;
    CowEditorForm form = CowEditor::ForEdit(cow);
    dialogs_->EditCow(form);
    host_->FocusGroupSelector();
}

void TfraCow::deleteCow()
{
    const db::Dataset &cow = dm->qCow;
    if (cow.isOpen() && !cow.isEmpty())
        presenter_->card().DeleteCow();
}

void TfraCow::editAward()
{
    db::Dataset &cow = dm->qCow;
    if (!cow.isOpen() || cow.isEmpty())
        return;
    AwardForm form{cow.asString(QStringLiteral("Award")),
                   cow.asString(QStringLiteral("NationalID"))};
    // Copied before the refresh, which may leave the dataset on another row; LocateCow uses it to
    // come back to her.
    const QString cowId = cow.asString(QStringLiteral("CowID"));
    // When the dialog reports false nothing is read again, and the page stays on the row as it
    // was.
    if (!dialogs_->EditAward(form))
        return;
    host_->DisableControls();
    cow.refresh();
    host_->LocateCow(host_->CurrentHerd(), QStringLiteral("CowID"), cowId);
}

void TfraCow::addImage()
{
    const db::Dataset &cow = dm->qCow;
    if (!cow.isOpen() || cow.isEmpty())
        return;
    // Only the kinds of picture that can be shown are offered.
    const QString path =
        prompter().openFile(QStringLiteral("Open"), cow.asString(QStringLiteral("ImagePath")),
                            CowCard::PictureFilter(QImageReader::supportedImageFormats()));
    if (path.isEmpty())
        return;
    presenter_->card().SetImagePath(path);
    loadImage();
}

void TfraCow::notesEdited()
{
    // Only the farmer's typing is stored, at once; the box following the cow is not.
    if (!memNotes->hasFocus())
        return;
    db::Dataset &cow = dm->qCow;
    if (!cow.isOpen() || cow.isEmpty())
        return;
    const QString text = memNotes->toPlainText();
    // Text equal to the stored notes causes no write, so a change that restores the same words
    // posts nothing.
    if (cow.asString(QStringLiteral("Notes")) == text)
        return;
    cow.edit();
    // Emptied notes are stored as null, not as an empty string.
    cow.setValue(QStringLiteral("Notes"), text.isEmpty() ? QVariant() : QVariant(text));
    // Posted with each change of the text, so there is no pending edit to lose when the farmer
    // moves to another cow.
    cow.post();
}

// --- weighings --------------------------------------------------------------------------------

namespace {

// Gathers the boxes into one record, so the rules in Liveweights work without widgets. Callers
// hand it over, then put the result back with showEntry.
WeightEntry entryOf(const TfraCow &page)
{
    WeightEntry e;
    e.cowId = page.edtWCowID->text().trimmed();
    // Both numbers are passed on, the one typed and the one of the cow found, because they differ
    // while a new ID is typed and not yet looked up.
    e.shownCowId = page.edtWCowID2->text();
    e.name = page.edtWName->text();
    e.status = page.edtWStatus->text();
    // The date is the box's to give (DateEntry::value), by the caller that needs it.
    e.age = page.edtWAge->text();
    e.ageFor = page.edtWAge->property("ageFor").toString();
    e.weight = page.edtWeight->text();
    return e;
}

void showEntry(TfraCow &page, const WeightEntry &e)
{
    // The date and the weight are not written back, so those boxes keep what the farmer typed.
    page.edtWCowID->setText(e.cowId);
    page.edtWCowID2->setText(e.shownCowId);
    page.edtWName->setText(e.name);
    page.edtWStatus->setText(e.status);
    page.edtWAge->setText(e.age);
    page.edtWAge->setProperty("ageFor", e.ageFor);
}

// Turns the field a weighing rule asks for into its widget. None gives nullptr, which saveWeight
// reads as leaving the focus where it is.
QWidget *boxOf(TfraCow &page, WeightField field)
{
    switch (field) {
    case WeightField::CowId: return page.edtWCowID;
    case WeightField::Date: return page.deWDate;
    case WeightField::Age: return page.edtWAge;
    case WeightField::Weight: return page.edtWeight;
    case WeightField::None: break;
    }
    return nullptr;
}

} // namespace

void TfraCow::saveWeight()
{
    // No value means the date was empty or not acceptable, and nothing is saved.
    const std::optional<QDate> date = deWDate->value();
    if (!date)
        return;
    WeightEntry e = entryOf(*this);
    e.date = *date;
    const WeightField focus = Liveweights::SaveWeight(e, *host_);
    // The boxes are shown before the focus moves, because the move can set off the leave handlers,
    // which read them again.
    showEntry(*this, e);
    if (QWidget *box = boxOf(*this, focus)) {
        box->setFocus();
        // The number is selected so that the next cow's ID types over it.
        if (box == edtWCowID)
            edtWCowID->selectAll();
    }
}

void TfraCow::deleteWeight()
{
    const db::Dataset &w = dm->qLiveweight;
    if (!w.isOpen() || w.isEmpty())
        return;
    // Deletes the weighing on the current row of the list, by its ID. When that reports true, the
    // cursor goes to the cow ID, ready for the next entry.
    if (Liveweights::DeleteWeight(w.asInteger(QStringLiteral("ID")),
                                  dm->qCow.asString(QStringLiteral("NationalID"))))
        FocusCowId();
}

// Runs when the cow ID box loses the focus. LeaveCowId may change the entry, so the boxes are
// rewritten from it afterwards.
void TfraCow::leaveWeightCowId()
{
    // The focus is also lost when the page is hidden, another tab is chosen or the farmer goes to
    // the cow list. In those cases the typed ID is not looked up, as that could work against the
    // navigation just begun.
    if (!isVisible() || ActiveTab() != QLatin1String(CowPresenter::LiveweightPage)
        || host_->CowListFocused())
        return;
    WeightEntry e = entryOf(*this);
    // The cow's age is shown at the date in the box, when it holds one.
    e.date = weighingDateShown(deWDate);
    const WeightField focus = Liveweights::LeaveCowId(e, *host_);
    showEntry(*this, e);
    // LeaveCowId asks for this field when the ID needs attention, so the farmer is brought back to
    // it.
    if (focus == WeightField::CowId)
        edtWCowID->setFocus();
}

void TfraCow::leaveWeightDate()
{
    // An emptied box is told of at Save; a text that is no date is refused now.
    if (deWDate->text().trimmed().isEmpty())
        return;
    const std::optional<QDate> date = deWDate->value();
    if (!date)
        return;
    WeightEntry e = entryOf(*this);
    e.date = *date;
    // Without a current cow a null birth date is passed, and the ageFor mark is left as it was.
    const bool cow = dm->qCow.isOpen() && !dm->qCow.isEmpty();
    const WeightField focus =
        Liveweights::LeaveDate(e, cow ? dm->qCow.asDate(QStringLiteral("DateOfBirth")) : QDate());
    // The age counts as hers only when there is a cow, the date is valid and LeaveDate asked for
    // no correction. Otherwise the mark keeps naming the cow the age belonged to before.
    if (cow && e.date.isValid() && focus == WeightField::None)
        e.ageFor = dm->qCow.asString(QStringLiteral("NationalID"));
    showEntry(*this, e);
    if (focus == WeightField::Date)
        deWDate->setFocus();
}

// Runs when qLiveweight is opened on a visible page. It refreshes the cow's list and average, the
// report's count and average, and finally the chart.
void TfraCow::ShowWeights()
{
    // The cow's weighings are laid out by their definition when the data folder has it.
    if (dm->qLiveweight.isOpen()
        && QFile::exists(dataFile(
            QStringLiteral("Reports/%1.Ini").arg(QLatin1String(Liveweights::cowGridReportName)))))
        LoadGridColumns(dbgLiveweight, QStringLiteral("Reports"),
                        QString::fromLatin1(Liveweights::cowGridReportName));
    lblCowAvgGain->setText(QStringLiteral("Average Daily Weight Gain : ")
                           + Liveweights::AverageDailyGain(dm->qLiveweight));
    // The report's query may be closed while the cow's weighings are open, so it is tested on its
    // own.
    if (presenter_->qWeightReport.isOpen()) {
        weightReport->showList();
        lblReportAvgGain->setText(QStringLiteral("Average Daily Weight Gain : ")
                                  + Liveweights::AverageDailyGain(presenter_->qWeightReport));
    } else {
        // A report that could not be made keeps no figure of the last one.
        weightReport->pnlCount->setText(QStringLiteral("0"));
        lblReportAvgGain->setText(QStringLiteral("Average Daily Weight Gain : "));
    }
    // Last, because it draws from the same queries whichever of the two branches was taken.
    RefreshWeightChart();
}

void TfraCow::SetBusy(bool busy)
{
    showBusy(busy);
}

// --- hidden corrections and clicks --------------------------------------------------------------

bool TfraCow::correction(QObject *watched, QEvent *event)
{
    // Without a current row there is nothing to correct, and the click goes on as an ordinary one.
    if (!correctionClick(event) || !dm->qCow.isOpen() || dm->qCow.isEmpty())
        return false;
    CowCard &card = presenter_->card();
    if (watched == edtCalvingDate)
        card.ClearCalving();
    else if (watched == edtDryOffDate)
        card.ClearDryOff();
    else if (watched == edtTerminationDate)
        card.ClearTermination();
    else if (watched == edtCowID)
        card.ChangeCowID();
    else if (watched == edtNationalID)
        card.ChangeNationalID();
    else if (watched == edtNLISRF)
        card.ChangeRFID();
    else if (watched == pnlStatus)
        card.ChangeStatus();
    else
        return false;
    // True makes the filter swallow the click, so it does not also count as a click to find a cow.
    // Widgets that match no branch return false and are handled as usual.
    return true;
}

bool TfraCow::eventFilter(QObject *watched, QEvent *event)
{
    // Corrections are tested before the plain clicks, since both arrive as the same kind of event,
    // a mouse release.
    if (correction(watched, event))
        return true;
    if (event->type() == QEvent::MouseButtonRelease) {
        // A widget without the property returns an invalid QVariant, which reads as false, so
        // unmarked boxes go on to the next test.
        if (watched->property("locatesDam").toBool()) {
            const QString damId =
                dm->qCow.isOpen() ? dm->qCow.asString(QStringLiteral("DamCowID")) : QString();
            if (!damId.isEmpty())
                host_->LocateCow(damHerdBox_->text(), QStringLiteral("CowID"), damId);
        } else if ((watched == imgCow || watched == pnlImage) && !picture_.isNull()) {
            // A null picture_ means the placeholder or a reading error is on show, and a click
            // then opens nothing.
            dialogs_->ShowImage(dm->qCow.asString(QStringLiteral("ImagePath")));
        }
    }
    // The date box is left out, as a date may need separators between its digits.
    if (event->type() == QEvent::KeyPress && (watched == edtWCowID || watched == edtWeight)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys are judged by the text they produce. 7 passes; a letter or a decimal point is
        // swallowed, so a weight is typed as a whole number. Backspace gives a character below the
        // space and an arrow gives no text, so both get through.
        const QString text = key->text();
        // The number boxes take digits, Backspace, Enter and Esc.
        if (text.size() == 1 && text.at(0) >= QLatin1Char(' ') && !text.at(0).isDigit())
            return true;
    }
    // The event is not swallowed: the handlers run first, and the box then gets its FocusOut as
    // usual.
    if (event->type() == QEvent::FocusOut) {
        if (watched == edtWCowID)
            leaveWeightCowId();
        else if (watched == deWDate)
            leaveWeightDate();
    }
    // Catches changes of the panel's size that come from its layout while the frame itself keeps
    // its size, which resizeEvent would not see.
    if (event->type() == QEvent::Resize && watched == pnlImage)
        ScaleImage();
    return PageFrame::eventFilter(watched, event);
}

} // namespace qw

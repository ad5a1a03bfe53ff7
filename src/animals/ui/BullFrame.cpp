/*
 * Builds a page of three tabs and turns clicks, typing and tab changes into calls on two helper
 * objects, one for the bull list and one for the team. Those helpers hold most of the datasets;
 * the grids show them directly, while boxes, labels and counts are filled by hand after each
 * change. State therefore travels through the helpers' search fields and the datasets' current
 * records rather than through arguments. A handler first sets that state, then runs or reopens the
 * query, and only then repaints what is derived from it. Dialogs edit a form held on the handler's
 * stack, and the list is read again once they close.
 */
#include "animals/ui/BullFrame.h"

#include "animals/bulls/BullSearch.h"
#include "animals/ui/BullPick.h"
#include "core/Tdm.h"
#include "core/ui/Hourglass.h"
#include "core/ui/DatasetModel.h"
#include "platform/Prompter.h"
#include "shell/MainWindowHost.h"
#include "shell/PageHost.h"
#include "shell/ui/ColumnWidths.h"
#include "shell/ui/GridLayoutView.h"
#include "shell/ui/ListReportPanel.h"
#include "shell/ui/LookupCombo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw {
namespace {

// Face is the resting colour of the pedigree boxes. LightYellow marks the two boxes SetAncestor
// picks out, one on each side of the diagram.
const QColor Face(0xF0, 0xF0, 0xF0);
const QColor LightYellow(0xFF, 0xFF, 0xC0);

// The model is a child of the view and keeps a pointer to the dataset, so it shows whatever the
// dataset holds after later closes and reopens. Callers' click handlers read the dataset's current
// record and not the clicked index, which is why the model is made to follow the view. An empty
// column list is allowed: the team grid starts that way.
QTableView *grid(QWidget *parent, db::Dataset &dataset, const QList<DatasetModel::Column> &columns)
{
    auto *view = new QTableView(parent);
    auto *model = new DatasetModel(&dataset, view);
    model->setColumns(columns);
    view->setModel(model);
    model->follow(view);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    keepColumnsWideEnough(view);
    return view;
}

// Takes no focus, so the Tab key passes over it, and the text is set from code only.
QLineEdit *countBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMaximumWidth(60);
    return box;
}

// The stretch comes first, so the caption and box sit at the right edge under the grid they belong
// to.
QWidget *labelled(QWidget *parent, const QString &caption, QWidget *box)
{
    auto *w = new QWidget(parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(new QLabel(caption, w));
    row->addWidget(box);
    return w;
}

// Replaces the label's whole style sheet, so painting with Face is enough to undo an earlier
// highlight. The border has to be repeated each time for the same reason.
void paintBox(QLabel *box, const QColor &colour)
{
    box->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray").arg(colour.name()));
}

// The three modifiers are masked out and compared for equality, so the match is exact:
// Ctrl+Shift+Alt fits neither Ctrl+Shift nor Ctrl+Alt, and a plain click fits neither. Other
// modifiers, such as the keypad's, are ignored.
bool correctionKeys(QEvent *event, Qt::KeyboardModifiers keys)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    // The cast relies on the type test above: only a mouse event has modifiers to read here.
    return (static_cast<QMouseEvent *>(event)->modifiers()
            & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))
           == keys;
}

} // namespace

// A null host makes the main constructor create one of its own.
TfraBull::TfraBull(QWidget *parent) : TfraBull(nullptr, parent) {}

// A host passed in is not owned and must outlive the page. Without one, ownHost_ keeps the
// fallback alive and host_ points into it, so the rest of the class uses host_ without caring
// which it got.
TfraBull::TfraBull(PageHost *host, QWidget *parent) : PageFrame(parent)
{
    if (!host) {
        ownHost_ = std::make_unique<MainWindowHost>();
        host = ownHost_.get();
    }
    host_ = host;
    setObjectName(QStringLiteral("fraBull"));
    // Both helpers must exist before build(), which binds grids and panels to their datasets by
    // reference.
    bulls = std::make_unique<BullList>(*host_);
    team = std::make_unique<BullTeam>(*host_);
    // The herd is read when a Search button is pressed, not when the page is made, so a later herd
    // change needs no new picker.
    picker = [this] { return PickBull(this, host_->CurrentHerd()); };
    build();
    // The boxes of the kind shown (artificial at first) from the first showing on.
    showKind();
}

TfraBull::~TfraBull() = default;

// Lists the datasets held by the two helpers. The team and breed tables are left out because they
// belong to the shared dm. The pointers are good for as long as the page lives.
std::vector<db::Dataset *> TfraBull::datasets() const
{
    return {&bulls->qBullSearch, &bulls->qBull,         &bulls->qBDaughters,
            &bulls->qBPedigree,  &team->qCalvingsDue,   &team->qInBreed,
            &team->qSemen,       &team->qTeamDaughters, &team->qPreferredSires};
}

QString TfraBull::ActiveTab() const
{
    // In Qt captions an ampersand marks the shortcut letter; it is taken out so that callers can
    // compare the plain caption.
    return pcBull->tabText(pcBull->currentIndex()).remove(QLatin1Char('&'));
}

bool TfraBull::ArtificialBullsShown() const
{
    // Reads the search's flag, not the button. showKind() copies one to the other, so the two
    // agree once it has run.
    return bulls->search.artificial;
}

void TfraBull::build()
{
    pcBull = new QTabWidget(this);
    pcBull->addTab(buildBullsTab(), QStringLiteral("Bulls"));
    pcBull->addTab(buildTeamTab(), QStringLiteral("Bull Team"));
    pcBull->addTab(buildPreferredTab(), QStringLiteral("Preferred Sires"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcBull);
    // Connected after the tabs are added, because adding the first tab to an empty QTabWidget
    // already emits currentChanged. Connected earlier, ChangePage() would run while the other
    // tabs' grids did not exist yet.
    connect(pcBull, &QTabWidget::currentChanged, this, [this] { ChangePage(); });
}

QWidget *TfraBull::buildBullsTab()
{
    auto *tab = new QWidget(this);
    btnArtificial = new QPushButton(QStringLiteral("Artificial Bulls"), tab);
    btnNatural = new QPushButton(QStringLiteral("Natural Bulls"), tab);
    // A button group is exclusive by default, so checking one kind unchecks the other and
    // showKind() needs to look at one button only.
    auto *kinds = new QButtonGroup(tab);
    for (QPushButton *b : {btnArtificial, btnNatural}) {
        b->setCheckable(true);
        kinds->addButton(b);
    }
    btnArtificial->setChecked(true);
    edtText = new QLineEdit(tab);
    edtText->setObjectName(QStringLiteral("edtText"));
    // textEdited comes from the user's typing and not from setText() or clear(). That keeps the
    // upper-casing below from calling itself, and lets ChangeType() empty the box without starting
    // a search.
    connect(edtText, &QLineEdit::textEdited, this, [this](const QString &t) {
        // setText() moves the cursor to the end, so its place is kept and put back. Typing b
        // between A and C gives AbC with the cursor at 2; the box becomes ABC with the cursor
        // still at 2, ready for the next letter.
        const int pos = edtText->cursorPosition();
        edtText->setText(t.toUpper());
        edtText->setCursorPosition(pos);
        // Only the search gets the trimmed text. The box keeps a trailing space, or a second word
        // could not be typed.
        bulls->search.text = t.toUpper().trimmed();
        bulls->Search();
        showCounts();
    });
    cmbSearch = new QComboBox(tab);
    cmbSearch->addItems(BullSearch::searchInEntries());
    dblcBreed = new LookupCombo(tab);
    dblcBreed->setLookup(&dm->qBreed, QStringLiteral("Breed"),
                         {QStringLiteral("Breed"), QStringLiteral("BreedName")});
    cmbActive = new QComboBox(tab);
    cmbActive->addItems({QStringLiteral("Active Only"), QStringLiteral("All")});
    // The three filters are connected after their boxes are filled: the first item added to an
    // empty combo box changes its index and would start a search while the page is being built.
    connect(cmbSearch, &QComboBox::currentIndexChanged, this, [this](int i) {
        bulls->search.searchIn = i;
        bulls->Search();
    });
    connect(dblcBreed, &QComboBox::currentIndexChanged, this, [this] {
        bulls->search.breed = dblcBreed->key();
        bulls->Search();
    });
    connect(cmbActive, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Depends on the order of the entries above: index 0 is Active Only.
        bulls->search.activeOnly = i == 0;
        bulls->Search();
    });
    // clicked is emitted for the user's press but not by setChecked(), so the initial check above
    // does not load a list.
    connect(btnArtificial, &QPushButton::clicked, this, [this] { ChangeType(); });
    connect(btnNatural, &QPushButton::clicked, this, [this] { ChangeType(); });

    auto *search = new QGridLayout;
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(btnArtificial);
    kindRow->addWidget(btnNatural);
    kindRow->addStretch();
    search->addLayout(kindRow, 0, 0, 1, 2);
    search->addWidget(new QLabel(QStringLiteral("Search"), tab), 1, 0);
    search->addWidget(edtText, 1, 1);
    search->addWidget(new QLabel(QStringLiteral("Search In"), tab), 2, 0);
    search->addWidget(cmbSearch, 2, 1);
    search->addWidget(new QLabel(QStringLiteral("Breed"), tab), 3, 0);
    search->addWidget(dblcBreed, 3, 1);
    lblActive = new QLabel(QStringLiteral("Active"), tab);
    search->addWidget(lblActive, 4, 0);
    search->addWidget(cmbActive, 4, 1);

    // Both panels show the one dataset, qBullSearch, each with its own column list. The artificial
    // one gets no optional controls, the natural one column setting and printing.
    artificialPanel = new ListReportPanel(bulls->artificialList, bulls->qBullSearch, {}, tab);
    naturalPanel = new ListReportPanel(bulls->naturalList, bulls->qBullSearch,
                                       ListReportPanel::SetColumns | ListReportPanel::Print, tab);
    lists = new QStackedWidget(tab);
    lists->addWidget(artificialPanel);
    lists->addWidget(naturalPanel);
    // Follows the panel on show: DisplayBullReport() points it at the other grid when the kind
    // changes.
    dbgBullSearch = artificialPanel->grid;
    for (ListReportPanel *panel : {artificialPanel, naturalPanel}) {
        connect(panel, &ListReportPanel::rowClicked, this, [this] { rowChosen(); });
        // A table view's mouse events arrive at its viewport, not at the view, so the filter has
        // to sit there for eventFilter() to see clicks on rows.
        panel->grid->viewport()->installEventFilter(this);
    }
    connect(naturalPanel, &ListReportPanel::printRequested, this,
            [this](int layout) { bulls->Print(layout); });
    naturalPanel->btnPrint->setText(QStringLiteral("&Print Bulls"));

    pnlNatural = new QWidget(tab);
    btnAdd = new QPushButton(QStringLiteral("&Add"), pnlNatural);
    btnEdit = new QPushButton(QStringLiteral("Edit"), pnlNatural);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), pnlNatural);
    auto *naturalRow = new QHBoxLayout(pnlNatural);
    naturalRow->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete})
        naturalRow->addWidget(b);
    naturalRow->addStretch();
    pnlNatural->hide();
    connect(btnAdd, &QPushButton::clicked, this, [this] { addBull(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { editBull(); });
    // Details and counts are refreshed whatever DeleteBull() did. If no bull is left open,
    // showBull() blanks the boxes.
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        bulls->DeleteBull();
        showBull();
        showCounts();
    });

    auto *left = new QVBoxLayout;
    left->addLayout(search);
    left->addWidget(pnlNatural);
    left->addWidget(lists, 1);

    // The chosen bull.
    auto *detailForm = new QGridLayout;
    // These captions are also the keys of details. showKind(), showBull() and eventFilter() look
    // the boxes up by the same text, so a caption changed here must be changed there too.
    const QStringList captions{"National ID",
                               "Country",
                               "DoB",
                               "Breed",
                               "Name",
                               "Primary ID",
                               "Bull ID",
                               "Herdbook",
                               "Tattoo",
                               "Herd Code",
                               "Ear Tag",
                               "NLIS Visual ID",
                               "NLIS Electronic ID",
                               "Owner",
                               "Common Name 1",
                               "Common Name 2"};
    // Captions fill two pairs of columns row by row. Entry 5, Primary ID, gets row 5 / 2 = 2, its
    // label in column 2 and its box in column 3.
    for (int i = 0; i < captions.size(); ++i) {
        auto *box = new QLineEdit(tab);
        box->setReadOnly(true);
        details.insert(captions[i], box);
        detailForm->addWidget(new QLabel(captions[i], tab), i / 2, (i % 2) * 2);
        detailForm->addWidget(box, i / 2, (i % 2) * 2 + 1);
    }
    // The three boxes that take a correction by Ctrl+Shift click. A line edit gets its mouse
    // events itself, so no viewport is involved.
    for (const char *c : {"National ID", "Bull ID", "NLIS Electronic ID"})
        details[QLatin1String(c)]->installEventFilter(this);
    btnAddToTeam = new QPushButton(QStringLiteral("Add To &Team"), tab);
    connect(btnAddToTeam, &QPushButton::clicked, this, [this] { addToTeam(); });

    pcDetails = new QTabWidget(tab);
    auto *daughters = new QWidget(pcDetails);
    dbgDaughters = grid(daughters, bulls->qBDaughters,
                        {{"HerdCode", "Herd"},
                         {"CowID", "ID"},
                         {"Name", "Name"},
                         {"DateOfBirth", "DoB"},
                         {"Breed", "Breed"},
                         {"Status", "Status"}});
    edtDaughtersListed = countBox(daughters);
    auto *dl = new QVBoxLayout(daughters);
    dl->addWidget(dbgDaughters);
    dl->addWidget(labelled(daughters, QStringLiteral("Daughters Listed"), edtDaughtersListed));
    // A click takes the user to the daughter, in the herd named on her own row.
    connect(dbgDaughters, &QTableView::clicked, this, [this] {
        host().LocateCow(bulls->qBDaughters.asString(QStringLiteral("HerdCode")),
                         QStringLiteral("CowID"),
                         bulls->qBDaughters.asString(QStringLiteral("CowID")));
    });
    auto *pedigree = new QWidget(pcDetails);
    auto *pl = new QGridLayout(pedigree);
    // Positions: 1 the bull, 2 sire, 3 dam, 4 and 5 the sire's parents, 6 and 7 the dam's.
    const int column[8] = {0, 0, 1, 1, 2, 2, 2, 2};
    // Entry 0 of both tables is filler, so a position can be used as the index directly: position
    // 6 goes to row 4 of column 2.
    const int row[8] = {0, 3, 1, 5, 0, 2, 4, 6};
    for (int p = 1; p <= 7; ++p) {
        lblPedigree[p] = new QLabel(pedigree);
        lblPedigree[p]->setMinimumWidth(150);
        paintBox(lblPedigree[p], Face);
        pl->addWidget(lblPedigree[p], row[p], column[p], p == 1 ? 7 : (p <= 3 ? 3 : 1), 1);
    }
    pcDetails->addTab(daughters, QStringLiteral("Daughters"));
    pcDetails->addTab(pedigree, QStringLiteral("Pedigree"));
    connect(pcDetails, &QTabWidget::currentChanged, this, [this] { DaughtersPedigreeChange(); });

    auto *right = new QVBoxLayout;
    right->addLayout(detailForm);
    right->addWidget(btnAddToTeam, 0, Qt::AlignLeft);
    right->addWidget(pcDetails, 1);

    auto *layout = new QHBoxLayout(tab);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
    return tab;
}

QWidget *TfraBull::buildTeamTab()
{
    auto *tab = new QWidget(this);
    // The team dataset is shared through dm. The grid gets no columns here; ChangePage() sets them
    // each time the tab is opened.
    dbgBullTeam = grid(tab, dm->qTeam, {});
    dbgBullTeam->viewport()->installEventFilter(this);
    btnTeamEdit = new QPushButton(QStringLiteral("&Edit"), tab);
    btnTeamRemove = new QPushButton(QStringLiteral("Remove"), tab);
    btnRemoveUnused = new QPushButton(QStringLiteral("Remove All Unused"), tab);
    btnPrintTeam = new QPushButton(QStringLiteral(" &Print List"), tab);
    connectTeamList();

    pcMatingInbreed = new QTabWidget(tab);
    pcMatingInbreed->addTab(buildCalvingsDueSub(), QStringLiteral("Calvings Due"));
    pcMatingInbreed->addTab(buildInbreedingSub(), QStringLiteral("Inbreeding"));
    pcMatingInbreed->addTab(buildSemenSub(), QStringLiteral("Semen"));
    pcMatingInbreed->addTab(buildTeamDaughtersSub(), QStringLiteral("Daughters"));
    // The inbreeding rows are rebuilt before SubTabChanged() opens them; the other way round, the
    // grid would open on the rows from before the rebuild.
    connect(pcMatingInbreed, &QTabWidget::currentChanged, this, [this] {
        if (pcMatingInbreed->tabText(pcMatingInbreed->currentIndex())
            == QLatin1String("Inbreeding"))
            team->RebuildInbreeding();
        SubTabChanged();
    });

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnTeamEdit, btnTeamRemove, btnRemoveUnused, btnPrintTeam})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *top = new QVBoxLayout;
    top->addWidget(dbgBullTeam, 1);
    top->addLayout(buttons);
    auto *layout = new QHBoxLayout(tab);
    // The team list gets the width its columns need, the sub-tabs the rest: the stock columns
    // are at its right.
    dbgBullTeam->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // With Minimum the size hint is a floor, so the layout may widen the list but not squeeze it
    // below its columns.
    dbgBullTeam->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout->addLayout(top, 0);
    layout->addWidget(pcMatingInbreed, 1);
    return tab;
}

// The team list's buttons, and a click on a team bull showing his rows in the sub-tab shown.
void TfraBull::connectTeamList()
{
    connect(btnTeamEdit, &QPushButton::clicked, this, [this] { editTeam(); });
    // The sub-tab is reloaded in any case, as the current team bull may now be another one.
    connect(btnTeamRemove, &QPushButton::clicked, this, [this] {
        team->RemoveTeamBull();
        SubTabChanged();
    });
    connect(btnRemoveUnused, &QPushButton::clicked, this, [this] {
        // False means nothing needs reloading, so the sub-tab keeps its rows and its place.
        if (!team->RemoveAllUnused())
            return;
        if (pcMatingInbreed->tabText(pcMatingInbreed->currentIndex())
            == QLatin1String("Inbreeding"))
            team->RebuildInbreeding();
        SubTabChanged();
    });
    connect(btnPrintTeam, &QPushButton::clicked, this, [this] { team->PrintTeam(); });
    // The sub-tab's dataset is not reopened here. Only what is worked out from it by hand needs
    // refreshing: the ancestor diagram, the semen totals and the counts.
    connect(dbgBullTeam, &QTableView::clicked, this, [this] {
        const QString sub = pcMatingInbreed->tabText(pcMatingInbreed->currentIndex());
        if (sub == QLatin1String("Inbreeding"))
            SetAncestor();
        else if (sub == QLatin1String("Semen"))
            SemenTotals(false);
        showCounts();
    });
}

QWidget *TfraBull::buildCalvingsDueSub()
{
    // Building the sub-tab binds the grid to a closed dataset; SubTabChanged() opens it when the
    // tab is shown.
    auto *due = new QWidget(pcMatingInbreed);
    dbgCalvingsDue = grid(due, team->qCalvingsDue,
                          {{"HerdCode", "Herd"},
                           {"CowID", "ID"},
                           {"Name", "Name"},
                           {"Status", "Status"},
                           {"Due", "Due"}});
    edtCalvingsDue = countBox(due);
    auto *dueLayout = new QVBoxLayout(due);
    dueLayout->addWidget(dbgCalvingsDue);
    dueLayout->addWidget(labelled(due, QStringLiteral("Calvings Due"), edtCalvingsDue));
    connect(dbgCalvingsDue, &QTableView::clicked, this, [this] {
        // Cows of every herd are listed: each is found in her own.
        host().LocateCow(team->qCalvingsDue.asString(QStringLiteral("HerdCode")),
                         QStringLiteral("CowID"),
                         team->qCalvingsDue.asString(QStringLiteral("CowID")));
    });
    return due;
}

QWidget *TfraBull::buildInbreedingSub()
{
    auto *inbreed = new QWidget(pcMatingInbreed);
    dbgInBreed = grid(inbreed, team->qInBreed,
                      {{"Herdcode", "Herd"},
                       {"CowID", "ID"},
                       {"Name", "Name"},
                       {"Status", "Status"},
                       {"Inbreed", "Inbreed"}});
    // Narrow columns, so the risk at the right shows whole.
    const int inbreedWidths[] = {64, 48, 96, 56, 56};
    // The loop runs over the five columns given to grid() above, so adding a column means adding a
    // width and raising the limit.
    for (int c = 0; c < 5; ++c)
        dbgInBreed->setColumnWidth(c, inbreedWidths[c]);
    // The widths add up to 320, so 345 leaves 25 pixels beside the columns.
    dbgInBreed->setMinimumWidth(345);
    edtCowsListed = countBox(inbreed);
    // The diagram is redrawn for the clicked cow first, then the host is sent to her.
    connect(dbgInBreed, &QTableView::clicked, this, [this] {
        SetAncestor();
        // The list holds the cows of every herd: each is found in her own.
        host().LocateCow(team->qInBreed.asString(QStringLiteral("Herdcode")),
                         QStringLiteral("CowID"), team->qInBreed.asString(QStringLiteral("CowID")));
    });
    QGridLayout *diagram = buildInbreedingDiagram();
    lblAncestor = new QLabel(this);
    btnPrintInbreeding = new QToolButton(inbreed);
    btnPrintInbreeding->setText(QStringLiteral("Print Inbreeding"));
    // InstantPopup makes a click open the menu straight away; the button has no action of its own.
    btnPrintInbreeding->setPopupMode(QToolButton::InstantPopup);
    auto *printMenu = new QMenu(btnPrintInbreeding);
    // The argument tells the two reports apart: false prints the full one, true the selected
    // bull's.
    printMenu->addAction(QStringLiteral("Full Report"), this,
                         [this] { team->PrintInbreeding(false); });
    printMenu->addAction(QStringLiteral("Selected Bull Only"), this,
                         [this] { team->PrintInbreeding(true); });
    btnPrintInbreeding->setMenu(printMenu);
    // A long name is cut rather than widen the tab (a wrapped one would make the page area scroll).
    lblAncestor->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The diagram over the cows, so that the tab beside the team list is no wider than the cows'
    // list: on a laptop's screen the team list keeps room for its stock columns.
    auto *ancestor = new QVBoxLayout;
    ancestor->addWidget(lblAncestor);
    ancestor->addWidget(btnPrintInbreeding, 0, Qt::AlignLeft);
    ancestor->addStretch();
    auto *inbreedTop = new QHBoxLayout;
    inbreedTop->addLayout(diagram);
    inbreedTop->addLayout(ancestor, 1);
    auto *inbreedLayout = new QVBoxLayout(inbreed);
    // The diagram's boxes and the ancestor label were made as children of the page. Adding their
    // layouts to the tab's own layout moves them into the tab, so they show and hide with it.
    inbreedLayout->addLayout(inbreedTop);
    inbreedLayout->addWidget(dbgInBreed, 1);
    inbreedLayout->addWidget(labelled(inbreed, QStringLiteral("Cows Listed"), edtCowsListed));
    return inbreed;
}

// The bull's fifteen pedigree boxes at the left, the cow's at the right and their progeny
// between.
QGridLayout *TfraBull::buildInbreedingDiagram()
{
    auto *diagram = new QGridLayout;
    // Pedigree positions as in table InBreed: n's sire is 2n, its dam 2n + 1.
    auto place = [&](QLabel **boxes, int firstColumn, int direction) {
        // Lays out one pedigree of four generations on 16 grid rows. The array is indexed by
        // position, so it needs 16 elements, with element 0 left alone. The direction is -1 to
        // grow leftwards and 1 to grow rightwards.
        for (int p = 1; p <= 15; ++p) {
            const int generation = p < 2 ? 0 : p < 4 ? 1 : p < 8 ? 2 : 3;
            // Number of the generation's first position, which is also how many boxes it has: 1,
            // 2, 4 or 8. Sharing 16 rows among them gives spans of 16, 8, 4 and 2, so each box
            // stands level with its own two parents.
            const int first = 1 << generation;
            const int span = 16 >> generation;
            boxes[p] = new QLabel(QString::number(p), this);
            boxes[p]->setAlignment(Qt::AlignCenter);
            boxes[p]->setMinimumWidth(28);
            paintBox(boxes[p], Face);
            // Position 5 is in generation 2, where first is 4 and span is 4: it starts at row (5 -
            // 4) * 4 = 4 and covers rows 4 to 7. For the bull it lands in column 3 - 2 = 1, for
            // the cow in column 5 + 2 = 7.
            diagram->addWidget(boxes[p], (p - first) * span, firstColumn + direction * generation,
                               span, 1);
        }
    };
    // Starting at column 3 leaves exactly room for three earlier generations, the oldest in column
    // 0. The cow's side runs from column 5 to 8, which keeps column 4 free for the progeny.
    place(pnlB, 3, -1);
    place(pnlC, 5, 1);
    pnlProgeny = new QLabel(this);
    pnlProgeny->setAlignment(Qt::AlignCenter);
    pnlProgeny->setMinimumWidth(70);
    paintBox(pnlProgeny, Face);
    // Spans all 16 rows, the same height as the two animals in generation 0 on either side.
    diagram->addWidget(pnlProgeny, 0, 4, 16, 1);
    return diagram;
}

QWidget *TfraBull::buildSemenSub()
{
    auto *semen = new QWidget(pcMatingInbreed);
    dbgSemen = grid(semen, team->qSemen,
                    {{"ReceiptDate", "Date"},
                     {"Qty", "Qty"},
                     {"TotalCost", "$ Total"},
                     {"StrawCost", "$/Straw"},
                     {"Notes", "Notes"}});
    // The formats are set on the dataset and only once, although SubTabChanged() closes and
    // reopens it many times.
    team->qSemen.setDisplayFormat(QStringLiteral("ReceiptDate"), QStringLiteral("dd/mm/yy"));
    team->qSemen.setDisplayFormat(QStringLiteral("TotalCost"), QStringLiteral("0.00"));
    team->qSemen.setDisplayFormat(QStringLiteral("StrawCost"), QStringLiteral("0.00"));
    btnSemenAdd = new QPushButton(QStringLiteral("&Add"), semen);
    btnSemenEdit = new QPushButton(QStringLiteral("&Edit"), semen);
    btnSemenDelete = new QPushButton(QStringLiteral("&Delete"), semen);
    connect(btnSemenAdd, &QPushButton::clicked, this, [this] { editSemen(true); });
    connect(btnSemenEdit, &QPushButton::clicked, this, [this] { editSemen(false); });
    // The totals are plain labels, so they have to be asked for again after a receipt goes.
    connect(btnSemenDelete, &QPushButton::clicked, this, [this] {
        team->DeleteReceipt();
        SemenTotals(false);
    });
    lblQtyPurchased = new QLabel(semen);
    lblTotalCost = new QLabel(semen);
    lblCostPerStraw = new QLabel(semen);
    lblStrawsUsed = new QLabel(semen);
    auto *totals = new QFormLayout;
    totals->addRow(QStringLiteral("Qty Purchased"), lblQtyPurchased);
    totals->addRow(QStringLiteral("Total Cost"), lblTotalCost);
    totals->addRow(QStringLiteral("Cost Per Straw"), lblCostPerStraw);
    totals->addRow(QStringLiteral("Straws Used"), lblStrawsUsed);
    auto *semenButtons = new QVBoxLayout;
    for (QPushButton *b : {btnSemenAdd, btnSemenEdit, btnSemenDelete})
        semenButtons->addWidget(b);
    semenButtons->addLayout(totals);
    semenButtons->addStretch();
    auto *semenLayout = new QHBoxLayout(semen);
    semenLayout->addWidget(dbgSemen, 1);
    semenLayout->addLayout(semenButtons);
    return semen;
}

QWidget *TfraBull::buildTeamDaughtersSub()
{
    // Shows the daughters of the team bull, from a dataset separate from the one behind the Bulls
    // tab's daughters.
    auto *daughters = new QWidget(pcMatingInbreed);
    dbgTeamDaughters = grid(daughters, team->qTeamDaughters,
                            {{"HerdCode", "Herd"},
                             {"CowID", "ID"},
                             {"DateOfBirth", "DoB"},
                             {"Breed", "Breed"},
                             {"Status", "Status"},
                             {"Name", "Name"}});
    edtTeamDaughters = countBox(daughters);
    auto *dl = new QVBoxLayout(daughters);
    dl->addWidget(dbgTeamDaughters);
    dl->addWidget(labelled(daughters, QStringLiteral("Daughters Listed"), edtTeamDaughters));
    connect(dbgTeamDaughters, &QTableView::clicked, this, [this] {
        host().LocateCow(team->qTeamDaughters.asString(QStringLiteral("HerdCode")),
                         QStringLiteral("CowID"),
                         team->qTeamDaughters.asString(QStringLiteral("CowID")));
    });
    return daughters;
}

QWidget *TfraBull::buildPreferredTab()
{
    auto *tab = new QWidget(this);
    // Unlike the two bull panels, this one also asks for a count.
    preferredPanel = new ListReportPanel(
        team->preferredList, team->qPreferredSires,
        ListReportPanel::SetColumns | ListReportPanel::Print | ListReportPanel::Count, tab);
    cbPreferredOnly = new QCheckBox(QStringLiteral("Display Cows With Preferred Sires Only"), tab);
    btnPSEdit = new QPushButton(QStringLiteral("&Edit"), tab);
    btnPSRemove = new QPushButton(QStringLiteral("&Remove"), tab);
    btnPSRemoveAll = new QPushButton(QStringLiteral("&Remove All"), tab);
    preferredPanel->topRow()->addWidget(cbPreferredOnly);
    for (QPushButton *b : {btnPSEdit, btnPSRemove, btnPSRemoveAll})
        preferredPanel->topRow()->addWidget(b);
    // The flag has to be set before the report runs, since DisplayPreferredSiresReport() passes
    // nothing on and the team object reads its own field.
    connect(cbPreferredOnly, &QCheckBox::toggled, this, [this](bool on) {
        team->preferredOnly = on;
        DisplayPreferredSiresReport();
    });
    connect(btnPSEdit, &QPushButton::clicked, this, [this] { editPreferredSires(); });
    connect(btnPSRemove, &QPushButton::clicked, this, [this] {
        // A false result leaves the list as it stands. Otherwise the panel is shown anew without
        // running the whole report again from here.
        if (team->RemovePreferredSires())
            preferredPanel->showList();
    });
    connect(btnPSRemoveAll, &QPushButton::clicked, this, [this] {
        if (team->RemoveAllPreferredSires())
            preferredPanel->showList();
    });
    connect(preferredPanel, &ListReportPanel::applied, this,
            [this] { DisplayPreferredSiresReport(); });
    connect(preferredPanel, &ListReportPanel::printRequested, this,
            [this](int layout) { team->PrintPreferredSires(layout); });
    // The herd comes from the host and not from the row, unlike in the grids that list cows of
    // several herds.
    connect(preferredPanel, &ListReportPanel::rowClicked, this, [this] {
        host().LocateCow(host().CurrentHerd(), QStringLiteral("CowID"),
                         team->qPreferredSires.asString(QStringLiteral("CowID")));
    });
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(preferredPanel);
    return tab;
}

// --- page switching ------------------------------------------------------------------------

void TfraBull::ChangePage()
{
    // Everything the team and preferred sires tabs use is closed first, whichever tab is coming
    // up. Nothing from another herd or an earlier visit stays open, and just the datasets the new
    // tab needs are opened again.
    dm->qTeam.close();
    for (db::Dataset *ds : {&team->qCalvingsDue, &team->qInBreed, &team->qSemen,
                            &team->qTeamDaughters, &team->qPreferredSires})
        ds->close();
    // The indexes follow the order in which build() adds the tabs; GroupChanged() relies on it
    // too. Moving a tab means changing both.
    switch (pcBull->currentIndex()) {
    case 0:
        // Opened before reload(), which fills the breed box from it.
        dm->qBreed.open();
        dblcBreed->reload();
        DisplayBullReport();
        edtText->setFocus();
        break;
    case 1:
        // The team must be open before SubTabChanged(), which otherwise returns without opening
        // any rows.
        team->OpenTeam();
        LoadGridColumns(dbgBullTeam, QStringLiteral("Reports"), QStringLiteral("rptBullsTeam"));
        SubTabChanged();
        break;
    default: DisplayPreferredSiresReport(); break;
    }
}

void TfraBull::HerdChanged()
{
    // Runs the same steps as a tab change, so the tab on show is loaded again and the others are
    // loaded when next chosen.
    ChangePage();
}

void TfraBull::GroupChanged()
{
    // Only the preferred sires list is rerun for a new group; the other two tabs are left
    // untouched.
    if (pcBull->currentIndex() == 2)
        DisplayPreferredSiresReport();
}

void TfraBull::DisplayBullReport()
{
    // The object needs a name: it lasts until the method returns, where an unnamed one would be
    // gone before the query starts.
    const Hourglass busy;
    bulls->DisplayBullReport();
    // The flag chooses the panel, so showKind() must have run after the last change of kind. The
    // query comes first and showList() last, so the panel is filled from the new rows.
    ListReportPanel *panel = bulls->search.artificial ? artificialPanel : naturalPanel;
    lists->setCurrentWidget(panel);
    dbgBullSearch = panel->grid;
    panel->showList();
}

void TfraBull::DisplayPreferredSiresReport()
{
    const Hourglass busy;
    team->DisplayPreferredSiresReport();
    preferredPanel->showList();
}

void TfraBull::showKind()
{
    // The checked button decides, and the flag set here steers the search, the panel and
    // ArtificialBullsShown().
    const bool artificial = btnArtificial->isChecked();
    bulls->search.artificial = artificial;
    cmbActive->setVisible(artificial);
    lblActive->setVisible(artificial);
    pnlNatural->setVisible(!artificial);
    // Boxes that belong to one kind only are greyed for the other: three for artificial bulls
    // here, five for natural ones below. The remaining eight stay enabled for both.
    for (const char *c : {"Primary ID", "Country", "Owner"})
        details[QLatin1String(c)]->setEnabled(artificial);
    for (const char *c : {"Tattoo", "Ear Tag", "Herd Code", "NLIS Visual ID", "NLIS Electronic ID"})
        details[QLatin1String(c)]->setEnabled(!artificial);
}

void TfraBull::ChangeType()
{
    // showKind() goes first because the report picks its list by the flag set there. The old
    // kind's datasets are closed before the new list is read, and showBull() then clears the
    // details of the bull chosen before.
    showKind();
    edtText->clear();
    bulls->CloseAll();
    DisplayBullReport();
    showBull();
    edtText->setFocus();
}

// --- the chosen bull -----------------------------------------------------------------------

void TfraBull::rowChosen()
{
    // With a closed or empty list there is no row to take an id from, so no bull is loaded and the
    // details show what qBull already holds.
    if (bulls->qBullSearch.isOpen() && !bulls->qBullSearch.isEmpty())
        bulls->DisplayBull(bulls->qBullSearch.asString(QStringLiteral("NationalID")));
    showBull();
    DaughtersPedigreeChange();
    // Focus goes back to the search box so that typing carries on the search after a click in the
    // list.
    edtText->setFocus();
}

void TfraBull::showBull()
{
    // Fills the boxes from qBull, and blanks them when it is closed or empty. The daughters and
    // pedigree are not filled here, which is why rowChosen() and reshowBull() call
    // DaughtersPedigreeChange() straight after.
    const db::Dataset &b = bulls->qBull;
    const bool open = b.isOpen() && !b.isEmpty();
    const QMap<QString, QString> fields{{"National ID", "NationalID"},
                                        {"Country", "CountryCode"},
                                        {"DoB", "DateOfBirth"},
                                        {"Breed", "Breed"},
                                        {"Name", "Name"},
                                        {"Primary ID", "PrimaryID"},
                                        {"Bull ID", "BullID"},
                                        {"Herdbook", "Herdbook"},
                                        {"Tattoo", "Tattoo"},
                                        {"Herd Code", "HerdCode"},
                                        {"Ear Tag", "EarTag"},
                                        {"NLIS Visual ID", "NLISID"},
                                        {"NLIS Electronic ID", "NLISRF"},
                                        {"Owner", "OwnerCode"},
                                        {"Common Name 1", "CommonName1"},
                                        {"Common Name 2", "CommonName2"}};
    // Each key must be a caption given in buildBullsTab(): looking up an unknown one in the Qt map
    // would give a null box.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        QString value;
        // A field the query does not return leaves its box empty instead of being read. A date is
        // written as day, month and year only when it is not null, so a bull without one does not
        // go through the date conversion.
        if (open && b.hasField(it.value()))
            value = it.value() == QLatin1String("DateOfBirth") && !b.isNull(it.value())
                        ? b.asDate(it.value()).toString(QStringLiteral("dd/MM/yyyy"))
                        : b.asString(it.value());
        details[it.key()]->setText(value);
        // Long names read from their start.
        details[it.key()]->setCursorPosition(0);
    }
    // Clears what hangs on the bull as well, because DaughtersPedigreeChange() returns early
    // without one and would leave the last bull's daughters count and ancestors standing.
    if (!open) {
        edtDaughtersListed->clear();
        for (int p = 1; p <= 7; ++p)
            lblPedigree[p]->clear();
    }
}

void TfraBull::DaughtersPedigreeChange()
{
    // Opens only the dataset of the detail tab on show; the other waits until its tab is chosen.
    // Tab changes and newly chosen bulls both come through here.
    if (!bulls->BullChosen())
        return;
    if (pcDetails->currentIndex() == 0) {
        bulls->OpenDaughters();
        edtDaughtersListed->setText(QString::number(bulls->qBDaughters.recordCount()));
        return;
    }
    bulls->OpenPedigree();
    const db::Dataset &p = bulls->qBPedigree;
    if (p.isEmpty())
        return;
    // Ancestor fields carry their position as a prefix, so bull("2") reads 2BullID and 2Name.
    // Trimming makes an unknown ancestor an empty label instead of a lone space.
    auto bull = [&](const QString &n) {
        return (p.asString(n + QStringLiteral("BullID")) + QLatin1Char(' ')
                + p.asString(n + QStringLiteral("Name")))
            .trimmed();
    };
    // Cows need the herd as well as the id. Herd A, id 12 and no name join to "A 12 ", which is
    // trimmed to "A 12".
    auto cow = [&](const QString &n) {
        return QStringList{p.asString(n + QStringLiteral("HerdCode")),
                           p.asString(n + QStringLiteral("CowID")),
                           p.asString(n + QStringLiteral("Name"))}
            .join(QLatin1Char(' '))
            .trimmed();
    };
    // The bull himself is position 1, and his fields have no prefix.
    lblPedigree[1]->setText(p.asString(QStringLiteral("BullID")) + QLatin1Char(' ')
                            + p.asString(QStringLiteral("Name")));
    lblPedigree[2]->setText(bull(QStringLiteral("2")));
    lblPedigree[3]->setText(cow(QStringLiteral("3")));
    lblPedigree[4]->setText(bull(QStringLiteral("4")));
    lblPedigree[5]->setText(cow(QStringLiteral("5")));
    lblPedigree[6]->setText(bull(QStringLiteral("6")));
    lblPedigree[7]->setText(cow(QStringLiteral("7")));
}

void TfraBull::reshowBull(const QString &nationalId)
{
    // Runs the search again so that the list shows the change, then moves to the bull with this id
    // and loads him. With an empty id, or a bull the current filters leave out, no bull is loaded
    // and the details are drawn from qBull as it is.
    bulls->Search();
    if (!nationalId.isEmpty()
        && bulls->qBullSearch.locate(QStringLiteral("NationalID"), nationalId))
        bulls->DisplayBull(nationalId);
    showBull();
    DaughtersPedigreeChange();
    showCounts();
}

void TfraBull::addBull()
{
    // The dialog works on this form by reference, so the form is declared first and outlives it.
    // Both herd codes start as the current herd.
    BullForm form;
    form.caption = QStringLiteral("Add Bull");
    form.herdCode = host().CurrentHerd();
    form.damHerdCode = host().CurrentHerd();
    TfrmAddEditBull dialog(form, picker, this);
    dialog.exec();
    // Done after Cancel too, since the dialog's result is not looked at. An empty id just means no
    // row is searched for.
    reshowBull(form.nationalId);
}

void TfraBull::editBull()
{
    // ForEdit() needs the id of a loaded bull, so without one the user is told and nothing opens.
    if (!bulls->BullChosen()) {
        prompter().information(QStringLiteral("No Bull Selected"));
        return;
    }
    BullForm form = BullForm::ForEdit(bulls->qBull.asString(QStringLiteral("NationalID")),
                                      host().CurrentHerd());
    TfrmAddEditBull dialog(form, picker, this);
    dialog.exec();
    reshowBull(form.nationalId);
}

void TfraBull::addToTeam()
{
    // The call is made even with no bull chosen, with an empty id, which leaves it to the team
    // object to answer. Without a form no dialog opens, but the search box gets the focus back
    // either way.
    auto form = team->AddToTeamForm(
        bulls->BullChosen() ? bulls->qBull.asString(QStringLiteral("NationalID")) : QString());
    if (form) {
        TfrmAddEditTeam dialog(*form, this);
        dialog.exec();
    }
    edtText->setFocus();
}

// --- the team ------------------------------------------------------------------------------

void TfraBull::editTeam()
{
    auto form = team->EditTeamForm();
    if (!form)
        return;
    TfrmAddEditTeam dialog(*form, this);
    // Only a saved change reopens the team. It is placed on the id held in the form, so the edited
    // bull stays the current one.
    if (dialog.exec() == QDialog::Accepted)
        team->ReopenTeamOn(form->nationalId);
}

void TfraBull::SubTabChanged()
{
    // At most one of the four datasets is open at a time: all are closed, then the one behind the
    // visible sub-tab is opened. showCounts() therefore gives 0 for the hidden ones.
    for (db::Dataset *ds :
         {&team->qInBreed, &team->qCalvingsDue, &team->qSemen, &team->qTeamDaughters})
        ds->close();
    // The sub-tabs show rows for the team's bulls, so with the team closed there is nothing to
    // open.
    if (!dm->qTeam.isOpen())
        return;
    // Sub-tabs are told apart by caption, not index, so a renamed tab would fall through to the
    // last branch, Daughters. The handlers in buildTeamTab() and connectTeamList() compare the
    // same captions.
    const QString sub = pcMatingInbreed->tabText(pcMatingInbreed->currentIndex());
    if (sub == QLatin1String("Calvings Due")) {
        team->qCalvingsDue.open();
    } else if (sub == QLatin1String("Inbreeding")) {
        team->qInBreed.open();
        SetAncestor();
    } else if (sub == QLatin1String("Semen")) {
        team->qSemen.open();
        SemenTotals(false);
    } else {
        team->qTeamDaughters.open();
    }
    showCounts();
}

void TfraBull::showCounts()
{
    // A closed dataset counts as 0, so no record count is asked of it.
    auto count = [](const db::Dataset &d) {
        return QString::number(d.isOpen() ? d.recordCount() : 0);
    };
    edtCalvingsDue->setText(count(team->qCalvingsDue));
    edtCowsListed->setText(count(team->qInBreed));
    edtTeamDaughters->setText(count(team->qTeamDaughters));
    // Skipped when closed, unlike the three above, so that a box blanked by showBull() stays blank
    // instead of turning to 0.
    if (bulls->qBDaughters.isOpen())
        edtDaughtersListed->setText(count(bulls->qBDaughters));
    if (bulls->qBullSearch.isOpen()) {
        ListReportPanel *panel = bulls->search.artificial ? artificialPanel : naturalPanel;
        // A panel may have no count label, so the pointer is tested before use.
        if (panel->pnlCount)
            panel->pnlCount->setText(count(bulls->qBullSearch));
    }
}

void TfraBull::SetAncestor()
{
    // All thirty boxes go back to the resting colour before the early return below. A closed or
    // empty list thus leaves a plain diagram, not the highlight of the cow before.
    for (int p = 1; p <= 15; ++p) {
        paintBox(pnlB[p], Face);
        paintBox(pnlC[p], Face);
    }
    pnlProgeny->clear();
    lblAncestor->clear();
    const db::Dataset &q = team->qInBreed;
    if (!q.isOpen() || q.isEmpty())
        return;
    // SirePos is a position in the bull's pedigree and DamPos one in the cow's, together marking
    // the ancestor they share. With SirePos 2 and DamPos 6, the bull's sire lights up at the left
    // and, as 6 = 2 * 3, the sire of the cow's dam at the right.
    const int sirePos = static_cast<int>(q.asInteger(QStringLiteral("SirePos")));
    const int damPos = static_cast<int>(q.asInteger(QStringLiteral("DamPos")));
    // The arrays are used from 1 to 15, so a position outside that range, such as 0, highlights
    // nothing instead of reaching past them.
    if (damPos >= 1 && damPos <= 15)
        paintBox(pnlC[damPos], LightYellow);
    if (sirePos >= 1 && sirePos <= 15)
        paintBox(pnlB[sirePos], LightYellow);
    // The value is already a percentage and is not multiplied: 12.5 is shown as 12.50%.
    pnlProgeny->setText(QString::asprintf("%2.2f", q.asDouble(QStringLiteral("Inbreed")))
                        + QLatin1Char('%'));
    lblAncestor->setText(q.asString(QStringLiteral("IBullID")) + QLatin1Char(' ')
                         + q.asString(QStringLiteral("IName")));
}

void TfraBull::SemenTotals(bool update)
{
    // The team object returns the four figures as finished texts, so no rounding or formatting
    // happens here. The flag is handed on unchanged; the calls within this page pass false.
    const SemenTotalsText t = team->SemenTotals(update);
    lblQtyPurchased->setText(t.qtyPurchased);
    lblTotalCost->setText(t.totalCost);
    lblCostPerStraw->setText(t.costPerStraw);
    lblStrawsUsed->setText(t.strawsUsed);
}

void TfraBull::editSemen(bool adding)
{
    // Either call may come back without a form, for instance to refuse an edit, and then nothing
    // is opened or reloaded.
    auto form = adding ? team->AddSemenForm() : team->EditSemenForm();
    if (!form)
        return;
    TfrmAddEditSemen dialog(*form, this);
    dialog.exec();
    // The receipts are refreshed before the totals are taken, and after Cancel as well as Save.
    team->ReceiptsChanged();
    SemenTotals(false);
}

void TfraBull::editPreferredSires()
{
    // The form is made for the list's current cow, so there must be one.
    if (!team->qPreferredSires.isOpen() || team->qPreferredSires.isEmpty())
        return;
    PreferredSiresForm form = team->EditPreferredSiresForm();
    TfrmPreferredSires dialog(form, picker, this);
    dialog.exec();
    DisplayPreferredSiresReport();
    // Running the report again loses the place in the list; the id kept in the form brings it back
    // to the cow just edited. The grid then takes the focus so that the arrow keys go on from her.
    team->qPreferredSires.locate(QStringLiteral("NationalID_1"), form.cowNationalId);
    preferredPanel->grid->setFocus();
}

// --- corrections by mouse with keys held ---------------------------------------------------

bool TfraBull::eventFilter(QObject *watched, QEvent *event)
{
    // The two key combinations that reach the hidden corrections. The filter sees only the objects
    // it was installed on: three detail boxes and the viewports of the two bull lists and the team
    // list.
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // Acts on the release: by then the press has already made the row under the mouse current in
    // the view. All other events pass straight on.
    if (event->type() != QEvent::MouseButtonRelease)
        return PageFrame::eventFilter(watched, event);
    if (watched == details[QStringLiteral("National ID")] && correctionKeys(event, ctrlShift)) {
        // The list is read again only when the correction reports a change. The empty id skips the
        // search for a row, as the number known before may be the very one that was changed.
        if (bulls->ChangeNationalID())
            reshowBull(QString());
    } else if (watched == details[QStringLiteral("Bull ID")] && correctionKeys(event, ctrlShift)) {
        if (bulls->ChangeBullID())
            reshowBull(QString());
    } else if (watched == details[QStringLiteral("NLIS Electronic ID")]
               && correctionKeys(event, ctrlShift)) {
        bulls->ChangeRFID();
    } else if ((watched == artificialPanel->grid->viewport()
                || watched == naturalPanel->grid->viewport())) {
        // Both bull lists share these two corrections, and since they also share one dataset it
        // does not matter which of them was clicked.
        if (correctionKeys(event, ctrlShift)) {
            if (bulls->CorrectBull())
                reshowBull(QString());
        } else if (correctionKeys(event, ctrlAlt)) {
            if (bulls->CopyToBullsHerd())
                reshowBull(QString());
        }
    } else if (watched == dbgBullTeam->viewport()) {
        if (correctionKeys(event, ctrlShift))
            team->CorrectStock();
        else if (correctionKeys(event, ctrlAlt))
            team->CorrectType();
    }
    // The result is the base class's even after a correction, so the click is not swallowed here
    // and the box or grid still handles it as usual.
    return PageFrame::eventFilter(watched, event);
}

} // namespace qw

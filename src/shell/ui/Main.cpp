/*
 * Builds the main window and routes what happens in it: two tool bars, the options menu, an
 * optional cow list and one frame per page, of which one is shown at a time. Herd, group and cow
 * moves go to services_, which answers through signals and hooks that update the boxes or call the
 * current frame. current_ names that frame, and pageView() sums up its state for the rules that
 * route keys, clicks and help. The data module must exist and the page factories must be set
 * before the window is constructed.
 */
#include "shell/ui/Main.h"
#include "shell/ui/ChangeLog.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/backup/CloseDown.h"
#include "core/settings/NumericSettings.h"
#include "core/ui/DatasetModel.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/Hourglass.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "shell/ProgramVersion.h"
#include "shell/ui/ColumnWidths.h"
#include "shell/ui/PageFrame.h"
#include "shell/ui/SelectCow.h"
#include "shell/ui/SelectCowName.h"
#include "shell/ui/Tables.h"
#include "shell/ui/WindowPlaces.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw {

// The constructor does not set this pointer. The destructor clears it, but only while it still
// points to the window being destroyed.
TfrmMain *frmMain = nullptr;

namespace {

// A static inside the function is built on first use, so a factory can be registered at any
// moment, even before main() runs. An entry nobody sets stays empty, and createPages() then makes
// a plain PageFrame.
std::array<TfrmMain::PageFactory, TfrmMain::PageCount> &pageFactories()
{
    static std::array<TfrmMain::PageFactory, TfrmMain::PageCount> factories;
    return factories;
}

// Called from the constructor's initializer list, so a missing data module throws before any part
// of the window is built. The construction code after it uses dm without testing it.
Tdm &requireDataModule()
{
    if (!dm)
        throw Error(QStringLiteral("The data module must be created before the main window."));
    return *dm;
}

// A caption shows "&" only when it is doubled.
QString buttonCaption(const QString &text)
{
    return EscapeAmpersands(text);
}

// The buttons of the two bars act on a click and never take the focus: a page button that kept
// it would wear a focus frame beside the page button that is down, as if two pages were shown.
QToolButton *addToolButton(QToolBar *bar, const QString &name, const QString &caption)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(caption);
    button->setFocusPolicy(Qt::NoFocus);
    // The bar's action gets a name of its own, so btnDiary sits in an action named btnDiaryAction
    // and a search by object name does not confuse the two.
    bar->addWidget(button)->setObjectName(name + QStringLiteral("Action"));
    return button;
}

// A widget on a tool bar is shown and hidden through the bar's action for it.
void setToolVisible(QToolBar *bar, QWidget *widget, bool visible)
{
    for (QAction *action : bar->actions())
        if (bar->widgetForAction(action) == widget)
            action->setVisible(visible);
}

// Reduces a Qt key event to the few facts RouteKey() works on. Ctrl+Left becomes the key Left with
// ctrl set; a typed 5 keeps the default key and is told by its character alone.
KeyStroke strokeOf(const QKeyEvent &event)
{
    KeyStroke stroke;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: stroke.key = KeyStroke::Key::Enter; break;
    case Qt::Key_Escape: stroke.key = KeyStroke::Key::Escape; break;
    case Qt::Key_F1: stroke.key = KeyStroke::Key::F1; break;
    case Qt::Key_F2: stroke.key = KeyStroke::Key::F2; break;
    case Qt::Key_Left: stroke.key = KeyStroke::Key::Left; break;
    case Qt::Key_Right: stroke.key = KeyStroke::Key::Right; break;
    default: break;
    }
    // Arrow and function keys usually bring no text, and at(0) on an empty string is out of range.
    if (!event.text().isEmpty())
        stroke.character = event.text().at(0);
    stroke.ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    stroke.shift = event.modifiers().testFlag(Qt::ShiftModifier);
    return stroke;
}

} // namespace

// The factories are read once, in createPages(), so one set after the window is built has no
// effect on it.
void TfrmMain::setPageFactory(Page page, PageFactory factory)
{
    pageFactories().at(std::size_t(page)) = std::move(factory);
}

// The order of the calls matters: the options menu hangs on btnOptions from the page bar, the
// pages go into Panel1 made by createNavigator(), and the services are connected last because
// their hooks call the current frame. The two Apply calls need the label and the list already
// built.
TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent), services_(requireDataModule())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quillowen Desktop 2024"));

    GroupValueList.clear();
    createPageBar();
    createNavigator();
    createOptionsMenu();
    createPages();
    connectServices();
    ApplyCowNavMode();
    ApplyHerdbookMode();
    // Keys are previewed before the focused control sees them.
    qApp->installEventFilter(this);
}

TfrmMain::~TfrmMain()
{
    qApp->removeEventFilter(this);
    // The callback captures this window, so it is taken out before the label it writes to is
    // destroyed. The data module may already have gone, hence the test.
    if (dm)
        dm->onShowCowDetails = nullptr;
    if (frmMain == this)
        frmMain = nullptr;
}

// --- construction ----------------------------------------------------------------------------

void TfrmMain::createPageBar()
{
    ToolBar1 = addToolBar(QStringLiteral("Pages"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->installEventFilter(this);
    pageButtons = new QButtonGroup(this);
    // Exclusive, so pressing one page button releases the one that was down.
    pageButtons->setExclusive(true);

    // The order must be that of the Page values: entry i receives the button made for Page(i), and
    // a swapped pair would make two members point to each other's button.
    std::array<QToolButton **, PageCount> buttons = {
        &btnHerd, &btnBull, &btnCow, &btnLact, &btnEvent, &btnCalendar, &btnDrugs, &btnDataTrans};
    for (int i = 0; i < PageCount; ++i) {
        auto *button =
            addToolButton(ToolBar1, PageButtonName(Page(i)), buttonCaption(PageCaption(Page(i))));
        button->setCheckable(true);
        // The button's id is its page number, which lets idClicked turn the id straight back into
        // a Page and lets showFrame() find the button for a page.
        pageButtons->addButton(button, i);
        *buttons.at(std::size_t(i)) = button;
    }
    connect(pageButtons, &QButtonGroup::idClicked, this, [this](int id) { ShowPage(Page(id)); });

    ToolBar1->addSeparator();
    btnDiary = addToolButton(ToolBar1, QStringLiteral("btnDiary"), QStringLiteral("Diary"));
    btnOptions = addToolButton(ToolBar1, QStringLiteral("btnOptions"),
                               buttonCaption(QStringLiteral("Help, Diary & Settings")));
    btnOptions->installEventFilter(this);
    btnHelp =
        addToolButton(ToolBar1, QStringLiteral("btnHelp"), QStringLiteral("Help On Current Page"));
    setToolVisible(ToolBar1, btnDiary, false); // until the start-up reads DiaryToolButton
    // Takes the same route as the menu item, so the button runs whatever setOptionsAction()
    // installed for Diary.
    connect(btnDiary, &QToolButton::clicked, this, [this] { RunOptionsItem(OptionsItem::Diary); });
    connect(btnHelp, &QToolButton::clicked, this, &TfrmMain::ShowHelp);
}

void TfrmMain::createNavigator()
{
    // Puts the second bar on a row of its own below the page buttons.
    addToolBarBreak();
    ToolBar2 = addToolBar(QStringLiteral("Cows"));
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);

    ToolBar2->addWidget(new QLabel(QStringLiteral(" Herd "), ToolBar2));
    dblcHerdCode = new QComboBox(ToolBar2);
    dblcHerdCode->setObjectName(QStringLiteral("dblcHerdCode"));
    dblcHerdCode->setMinimumWidth(110);
    herdListModel_ = new DatasetModel(&dm->qHerdList, this);
    herdListModel_->setColumns({{QStringLiteral("HerdCode"), QStringLiteral("Herd Code"), {}},
                                {QStringLiteral("Name"), QStringLiteral("Name"), {}}});
    // The opened list is a table so that it can show code and name side by side, while the closed
    // box shows the code alone.
    auto *herdList = new QTableView(dblcHerdCode);
    herdList->horizontalHeader()->hide();
    herdList->verticalHeader()->hide();
    herdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    herdList->setShowGrid(false);
    herdList->setMinimumWidth(280);
    herdList->horizontalHeader()->setStretchLastSection(true);
    dblcHerdCode->setModel(herdListModel_);
    dblcHerdCode->setView(herdList);
    // Column 0 is HerdCode. itemText() and findText() work on this column, so the herd switch and
    // selectHerdInSelector() would deal in names if it were changed.
    dblcHerdCode->setModelColumn(0);
    ToolBar2->addWidget(dblcHerdCode);
    ToolBar2->addSeparator();

    btnCowFirst = addToolButton(ToolBar2, QStringLiteral("btnCowFirst"), QStringLiteral("|<"));
    btnCowPrior = addToolButton(ToolBar2, QStringLiteral("btnCowPrior"), QStringLiteral("<"));
    stCowID = new QLabel(ToolBar2);
    stCowID->setObjectName(QStringLiteral("stCowID"));
    stCowID->setFrameShape(QFrame::Panel);
    stCowID->setFrameShadow(QFrame::Sunken);
    stCowID->setMinimumWidth(150);
    stCowID->setCursor(Qt::PointingHandCursor);
    stCowID->installEventFilter(this);
    ToolBar2->addWidget(stCowID);
    btnCowNext = addToolButton(ToolBar2, QStringLiteral("btnCowNext"), QStringLiteral(">"));
    btnCowLast = addToolButton(ToolBar2, QStringLiteral("btnCowLast"), QStringLiteral(">|"));
    btnCowFirst->setToolTip(QStringLiteral("First cow (Ctrl+Shift+Left)"));
    btnCowPrior->setToolTip(QStringLiteral("Previous cow (Ctrl+Left)"));
    btnCowNext->setToolTip(QStringLiteral("Next cow (Ctrl+Right)"));
    btnCowLast->setToolTip(QStringLiteral("Last cow (Ctrl+Shift+Right)"));
    const std::pair<QToolButton *, MainServices::CowMove> moves[] = {
        {btnCowFirst, MainServices::CowMove::First},
        {btnCowPrior, MainServices::CowMove::Prior},
        {btnCowNext, MainServices::CowMove::Next},
        {btnCowLast, MainServices::CowMove::Last}};
    // The move is copied into the handler, because the array and the loop's reference are gone by
    // the time a button is clicked.
    for (const auto &[button, move] : moves)
        connect(button, &QToolButton::clicked, this, [this, move = move] {
            const Hourglass busy;
            services_.MoveCow(move);
        });

    btnHerdbook =
        addToolButton(ToolBar2, QStringLiteral("btnHerdbook"), QStringLiteral("Cow List"));
    btnHerdbook->setCheckable(true);
    ToolBar2->addSeparator();

    ToolBar2->addWidget(new QLabel(QStringLiteral(" Group "), ToolBar2));
    cmbGroup = new QComboBox(ToolBar2);
    cmbGroup->setObjectName(QStringLiteral("cmbGroup"));
    cmbGroup->setMinimumWidth(220);
    cmbGroup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ToolBar2->addWidget(cmbGroup);
    pnlGroupCount = new QLabel(QStringLiteral("0"), ToolBar2);
    pnlGroupCount->setObjectName(QStringLiteral("pnlGroupCount"));
    pnlGroupCount->setFrameShape(QFrame::Panel);
    pnlGroupCount->setFrameShadow(QFrame::Sunken);
    pnlGroupCount->setAlignment(Qt::AlignCenter);
    pnlGroupCount->setMinimumWidth(50);
    pnlGroupCount->setToolTip(QStringLiteral("Cows in the group in this herd"));
    ToolBar2->addWidget(pnlGroupCount);

    // The page area, with the optional cow list on its left.
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setChildrenCollapsible(false);
    pnlCowList = new QWidget(splitter);
    pnlCowList->setObjectName(QStringLiteral("pnlCowList"));
    auto *listLayout = new QVBoxLayout(pnlCowList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    dbgCowList = new QTableView(pnlCowList);
    dbgCowList->setObjectName(QStringLiteral("dbgCowList"));
    dbgCowList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgCowList->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgCowList->verticalHeader()->hide();
    dbgCowList->verticalHeader()->setDefaultSectionSize(dbgCowList->fontMetrics().height() + 4);
    cowListModel_ = new DatasetModel(&dm->qCow, this);
    // ApplyHerdbookMode() hides and shows these columns by position: 0 is CowID, 1 Name and 2
    // Status. A column added or moved here must be followed there, and in the widths below.
    cowListModel_->setColumns({{QStringLiteral("CowID"), QStringLiteral("Cow ID"), {}},
                               {QStringLiteral("Name"), QStringLiteral("Name"), {}},
                               {QStringLiteral("Status"), QStringLiteral("Status"), {}}});
    dbgCowList->setModel(cowListModel_);
    cowListModel_->follow(dbgCowList);
    dbgCowList->setColumnWidth(0, 45);
    dbgCowList->setColumnWidth(1, 120);
    dbgCowList->setColumnWidth(2, 50);
    keepColumnsWideEnough(dbgCowList);
    listLayout->addWidget(dbgCowList);
    pnlCowList->hide();
    // CowChange() is given no row; it takes the cow from the current record of dm->qCow.
    connect(dbgCowList, &QTableView::clicked, this, [this] { CowChange(); });
    // Connected to toggled rather than clicked, so the list also follows a setChecked() made by
    // program.
    connect(btnHerdbook, &QToolButton::toggled, this, [this](bool shown) {
        pnlCowList->setVisible(shown);
        dm->ShowCowDetails();
    });

    // A page taller or wider than the window scrolls inside it rather than making the window
    // larger than the screen.
    pageScroller = new QScrollArea(splitter);
    pageScroller->setObjectName(QStringLiteral("pageScroller"));
    pageScroller->setWidgetResizable(true);
    pageScroller->setFrameShape(QFrame::NoFrame);
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *pageLayout = new QVBoxLayout(Panel1);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageScroller->setWidget(Panel1);
    // The cow list goes in first and becomes index 0, the page area index 1. The stretch factor
    // below names index 1, so that extra window width goes to the page.
    splitter->addWidget(pnlCowList);
    splitter->addWidget(pageScroller);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);
}

// Makes one entry for each OptionsItem, in the order of the enum, and keeps its action in
// optionsActions_ under the same number, which is how optionsAction() can find it. Items start
// disabled except Help, About and the support submenu; setOptionsAction() enables the others.
void TfrmMain::createOptionsMenu()
{
    pumOptions = new QMenu(btnOptions);
    pumOptions->setObjectName(QStringLiteral("pumOptions"));
    for (int i = 0; i < OptionsItemCount; ++i) {
        const auto item = OptionsItem(i);
        QAction *action = nullptr;
        // This item is a submenu, not a command: its action only opens the submenu, and each entry
        // starts its own program without passing through RunOptionsItem().
        if (item == OptionsItem::QuickSupport) {
            QMenu *support = pumOptions->addMenu(OptionsItemCaption(item));
            action = support->menuAction();
            for (const auto &[caption, launcher] :
                 {std::pair{QStringLiteral("TeamViewer"), TeamViewerLauncher()},
                  std::pair{QStringLiteral("AnyDesk"), AnyDeskLauncher()}}) {
                QAction *start = support->addAction(caption);
                connect(start, &QAction::triggered, this, [caption = caption, launcher = launcher] {
                    // Tested at each click, not when the menu is built.
                    if (!RemoteSupportAvailable()) {
                        prompter().information(RemoteSupportUnavailableMessage(caption));
                        return;
                    }
                    const QString program = programFile(launcher);
                    // A program file that is missing and one that fails to start give the same
                    // message, which names the full path in the platform's own notation.
                    if (!QFileInfo::exists(program) || !startProgram(program, {}, ProgramFolder))
                        prompter().error(QStringLiteral("Cannot start %1.")
                                             .arg(QDir::toNativeSeparators(program)));
                });
            }
        } else {
            action = pumOptions->addAction(buttonCaption(OptionsItemCaption(item)));
            connect(action, &QAction::triggered, this, [this, item] { RunOptionsItem(item); });
            // Each dialog comes with its own part of the program; until then its item is
            // disabled. Help and About are the window's own.
            action->setEnabled(item == OptionsItem::Help || item == OptionsItem::About);
        }
        optionsActions_.at(std::size_t(i)) = action;
    }
    // Stays hidden until a right click on btnOptions calls ShowColumnEditorItem().
    optionsAction(OptionsItem::ColumnEditor)->setVisible(false);
    // Kept in step with the Diary menu item, which also starts disabled.
    btnDiary->setEnabled(false);
    btnOptions->setMenu(pumOptions);
    btnOptions->setPopupMode(QToolButton::InstantPopup);
}

void TfrmMain::createPages()
{
    // As with the page buttons, the order must be that of the Page values, since frame i is stored
    // through entry i.
    std::array<PageFrame **, PageCount> fields = {&FHerdFrame,  &FBullFrame,     &FCowFrame,
                                                  &FLactFrame,  &FEventFrame,    &FCalendarFrame,
                                                  &FDrugsFrame, &FDataTransFrame};
    const int scaleBy = SettingNumber(QStringLiteral("Settings"), QStringLiteral("ScaleBy"));
    for (int i = 0; i < PageCount; ++i) {
        // Frames in the order Herd, Bull, Cow, Lact, Event, Calendar, Drugs, DataTrans, each in
        // the page area and hidden.
        const PageFactory &factory = pageFactories().at(std::size_t(i));
        // A page without a factory, or whose factory returns null, gets a plain PageFrame. So
        // frames_ has no null entry, and the other methods call its frames without testing them.
        PageFrame *frame = factory ? factory(Panel1) : nullptr;
        if (!frame)
            frame = new PageFrame(Panel1);
        frame->setParent(Panel1);
        frame->setObjectName(PageFrameName(Page(i)));
        frame->hide();
        // The scale is worked out for each page from the one ScaleBy setting read above, so a
        // changed setting does not reach frames already made.
        frame->ScaleBy(PageScale(Page(i), scaleBy));
        Panel1->layout()->addWidget(frame);
        frames_.at(std::size_t(i)) = frame;
        *fields.at(std::size_t(i)) = frame;
    }
}

// Joins the window to the data module and the services in both directions. The boxes listen to
// activated, which Qt sends only for a user's choice, and the handlers that set a box by program
// block its signals, so an update from the services is not sent back as a new choice.
void TfrmMain::connectServices()
{
    dm->onShowCowDetails = [this](const QString &text) { stCowID->setText(text); };

    connect(&services_, &MainServices::herdSelected, this, &TfrmMain::selectHerdInSelector);
    connect(&dm->qHerdList, &db::Dataset::dataReset, this, &TfrmMain::keepHerdSelection);
    connect(dblcHerdCode, &QComboBox::activated, this, [this](int index) {
        const QString herd = dblcHerdCode->itemText(index);
        const Hourglass busy;
        services_.HerdSwitch(herd);
    });

    connect(&services_, &MainServices::groupItemsChanged, this, [this](const QStringList &items) {
        const QSignalBlocker quiet(cmbGroup);
        cmbGroup->clear();
        cmbGroup->addItems(items);
        // A current group that is not among the new items gives index -1, which leaves the box
        // without a choice.
        cmbGroup->setCurrentIndex(int(items.indexOf(services_.CurrentGroup())));
    });
    connect(&services_, &MainServices::groupSelected, this, [this](const QString &group) {
        const QSignalBlocker quiet(cmbGroup);
        cmbGroup->setCurrentIndex(cmbGroup->findText(group, Qt::MatchFixedString));
    });
    connect(cmbGroup, &QComboBox::activated, this, [this](int index) {
        const QString group = cmbGroup->itemText(index);
        const Hourglass busy;
        services_.GroupSelected(group);
    });
    connect(&services_, &MainServices::groupCountChanged, this,
            [this](int count) { pnlGroupCount->setText(QString::number(count)); });

    // The hooks look up frame(current_) each time they run, so they reach the page shown at that
    // moment, not the one shown when they were installed.
    MainServices::Hooks &hooks = services_.hooks;
    hooks.CowChange = [this] { return CowChange(); };
    hooks.BeforeHerdRefresh = [this] { frame(current_)->HerdChanging(); };
    hooks.RefreshAfterHerdChange = [this] { frame(current_)->HerdChanged(); };
    // The page gets one of the two calls, not both: where the rule says so, a group change is
    // handled as a change of cow, elsewhere as GroupChanged().
    hooks.RefreshAfterGroupChange = [this] {
        if (GroupChangeRunsCowChange(pageView()))
            CowChange();
        else
            frame(current_)->GroupChanged();
    };
}

// --- pages -----------------------------------------------------------------------------------

PageView TfrmMain::pageView() const
{
    // Read afresh at each call, because the tab and the state of the Cow ID box can change without
    // a page switch. Keep a view only for the action at hand.
    const PageFrame *shown = frame(current_);
    PageView view;
    view.page = current_;
    view.tab = shown->ActiveTab();
    view.subTab = shown->ActiveSubTab();
    view.cowIdEnabled = shown->CowIdEnabled();
    view.artificialBulls = shown->ArtificialBullsShown();
    return view;
}

// Clears the way for another page. The event frame is told first, whichever page is shown, while
// the frames are not yet hidden and this switch has closed no datasets. Then the frames are
// hidden, and only then are the shared page datasets and each frame's own closed.
void TfrmMain::CommonPageSwitch()
{
    FEventFrame->BeforePageSwitch();
    for (PageFrame *frame : frames_)
        frame->hide();
    services_.ClosePageDatasets();
    for (PageFrame *frame : frames_)
        frame->CloseDatasets();
}

void TfrmMain::showFrame(Page page)
{
    for (PageFrame *f : frames_)
        f->hide();
    // Set before the frame is shown, so that code run by its showing already finds the new page
    // through frame(current_).
    current_ = page;
    if (QAbstractButton *button = pageButtons->button(int(page)))
        button->setChecked(true);
    frame(page)->show();
}

// pageShown() comes last, when the old datasets are closed, current_ names the new page and its
// frame is shown. Choosing the page already shown runs the whole sequence again.
void TfrmMain::ShowPage(Page page)
{
    CommonPageSwitch();
    showFrame(page);
    frame(page)->pageShown();
}

// Hands the current cow of dm->qCow to the page shown and puts the focus in its Cow ID box.
// Returns false, with the page untouched, when the rules say that the page and tab in view take no
// cow.
bool TfrmMain::CowChange()
{
    if (!CowChangeTakesCow(pageView()))
        return false;
    const db::Dataset &cow = dm->qCow;
    PageFrame *page = frame(current_);
    page->PutCow(cow.asString(QStringLiteral("CowID")), cow.asString(QStringLiteral("Name")),
                 cow.asString(QStringLiteral("Status")));
    page->FocusCowId();
    return true;
}

// --- display ---------------------------------------------------------------------------------

void TfrmMain::ApplyCowNavMode()
{
    const CowNavStyle style = CowNavStyleFor(CowNavMode);
    QFont font = stCowID->font();
    font.setPointSize(style.fontSize);
    stCowID->setFont(font);
    stCowID->setAlignment((style.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TfrmMain::ApplyHerdbookMode()
{
    // A mode without a layout leaves the columns and the width as they were.
    const auto layout = CowListLayoutFor(HerdbookMode);
    if (!layout)
        return;
    dbgCowList->setColumnHidden(0, !layout->cowIdShown);
    dbgCowList->setColumnHidden(1, !layout->nameShown);
    dbgCowList->setColumnHidden(2, false);
    // A fixed width also stops the user from dragging the splitter to resize the list.
    pnlCowList->setFixedWidth(layout->panelWidth);
}

// Shows a herd in the box without switching to it: the blocker keeps listeners quiet. The match
// ignores case, so a1 finds A1, and a code not in the list leaves the box without a choice.
void TfrmMain::selectHerdInSelector(const QString &herdCode)
{
    const QSignalBlocker quiet(dblcHerdCode);
    dblcHerdCode->setCurrentIndex(dblcHerdCode->findText(herdCode, Qt::MatchFixedString));
}

// Reopening the herd list (after the herds dialog) resets the selector's list.
void TfrmMain::keepHerdSelection()
{
    // The reset loses the box's choice though the current herd has not changed, so it is chosen
    // again from what the services hold.
    selectHerdInSelector(services_.CurrentHerd());
    // Cows imported into a farm that had no herd bring one: it becomes the current herd, once
    // the refill that announced it is over.
    if (services_.CurrentHerd().isEmpty() || dblcHerdCode->currentIndex() < 0)
        QTimer::singleShot(0, this, [this] {
            const Hourglass busy;
            services_.SelectFirstHerdWhenNone();
        });
}

// Works for buttons of ToolBar1 only; one from the navigator bar has no action there and would
// stay as it is.
void TfrmMain::SetToolButtonVisible(QToolButton *button, bool visible)
{
    setToolVisible(ToolBar1, button, visible);
}

void TfrmMain::ShowHelp()
{
    const PageView view = pageView();
    const QString topic = HelpTopic(view);
    // A view without a help topic does nothing, without a message.
    if (topic.isEmpty())
        return;
    if (!QFileInfo::exists(HelpFile())) {
        prompter().error(QStringLiteral("Cannot find the help file %1.")
                             .arg(QDir::toNativeSeparators(HelpFile())));
        return;
    }
    // The desktop's answer may take seconds (a desktop without a web browser looks through
    // every program it knows first): the busy cursor says at once that the help is coming, and
    // the window stays free meanwhile.
    const std::shared_ptr<BusyCursor> busy = BusyCursor::start(kHelpBusyMilliseconds);
    // The handler shares ownership of the busy cursor, which keeps it alive until the answer
    // comes. It does not capture the window, and it takes the title now, so a page switch in the
    // meantime does not change what the message names.
    openDocument(HelpAddress(topic), [busy, title = HelpTopicTitle(view)](bool opened) {
        busy->end();
        if (!opened)
            prompter().error(HelpNotShownMessage(title));
    });
}

// An installed callback replaces the dialog altogether. With neither a callback nor a dialog the
// call does nothing.
void TfrmMain::OpenCowPicker()
{
    if (onOpenCowPicker)
        onOpenCowPicker();
    else if (frmSelectCow)
        frmSelectCow->exec();
}

void TfrmMain::OpenCowSearch(const QString &title)
{
    if (onOpenCowSearch) {
        onOpenCowSearch(title);
    } else if (frmSelectCowName) {
        if (!title.isEmpty())
            frmSelectCowName->setWindowTitle(title);
        frmSelectCowName->exec();
    }
}

// On the Events tab of the Event page and the Liveweight tab of the Cow page, while the Cow ID box
// is enabled, a click on the cow label asks for the ID to be typed there. Anywhere else it opens
// the picker.
void TfrmMain::stCowIDClick()
{
    const PageView view = pageView();
    const bool entryBox =
        view.cowIdEnabled
        && ((view.page == Page::Event && view.tab == QLatin1String("Events"))
            || (view.page == Page::Cow && view.tab == QLatin1String("Liveweight")));
    if (entryBox) {
        prompter().information(TypeCowIdMessage());
        frame(current_)->FocusCowId();
    } else {
        OpenCowPicker();
    }
}

// RouteKey() decides and this method carries it out. The result tells eventFilter() whether the
// key stops here: true keeps it from the focused control, false lets it travel on.
bool TfrmMain::PreviewKey(const KeyStroke &stroke)
{
    const KeyAction action = RouteKey(stroke, pageView());
    switch (action) {
    case KeyAction::PassOn: break;
    case KeyAction::FocusNext: focusNextChild(); break;
    case KeyAction::FocusPrevious: focusPreviousChild(); break;
    case KeyAction::AskForCowId:
        prompter().information(TypeCowIdMessage());
        frame(current_)->FocusCowId();
        break;
    case KeyAction::CowPickerByNumber: OpenCowPicker(); break;
    case KeyAction::CowSearchByName: OpenCowSearch(); break;
    case KeyAction::CowSearch: OpenCowSearch(QStringLiteral("Cow Search")); break;
    // The key moves pass true as a second argument, which the navigator's buttons leave at its
    // default.
    case KeyAction::NextCow: services_.MoveCow(MainServices::CowMove::Next, true); break;
    case KeyAction::LastCow: services_.MoveCow(MainServices::CowMove::Last, true); break;
    case KeyAction::PriorCow: services_.MoveCow(MainServices::CowMove::Prior, true); break;
    case KeyAction::FirstCow: services_.MoveCow(MainServices::CowMove::First, true); break;
    }
    return Consumes(action);
}

// Installed on the application, so it sees the events of every widget, those of other windows
// included. Each case must therefore check that the event is its own before acting; returning true
// ends the event, and the rest goes to the base class.
bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A key goes first to the focused control, then, when that ignores it, to its parents:
        // it is previewed once, on its way to the first of them.
        auto *widget = qobject_cast<QWidget *>(watched);
        // Keys typed in a dialog or another window belong to that window and are not previewed.
        if (!widget || widget->window() != this)
            break;
        // Without a focused control the window itself receives the key, so it stands in as the
        // first receiver.
        QWidget *first = QApplication::focusWidget();
        if (widget != (first ? first : static_cast<QWidget *>(this)))
            break;
        return PreviewKey(strokeOf(*static_cast<QKeyEvent *>(event)));
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == stCowID && mouse->button() == Qt::LeftButton) {
            stCowIDClick();
            return true;
        }
        // Only the right button is taken; a left press goes on to the button and opens its menu.
        if (watched == btnOptions && mouse->button() == Qt::RightButton) {
            ShowColumnEditorItem();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // testFlags() asks for both keys: Ctrl or Shift alone lets the release pass.
        if (watched == ToolBar1
            && mouse->modifiers().testFlags(Qt::ControlModifier | Qt::ShiftModifier)) {
            ShowTablesWindow();
            return true;
        }
        break;
    }
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- the "Help, Diary & Settings" menu -------------------------------------------------------

void TfrmMain::setOptionsAction(OptionsItem item, std::function<void()> open)
{
    if (item == OptionsItem::Help || item == OptionsItem::QuickSupport)
        return;
    // Tested before the move below, after which the parameter's content can no longer be relied
    // on.
    const bool enabled = bool(open);
    optionsOpen_.at(std::size_t(item)) = std::move(open);
    optionsAction(item)->setEnabled(enabled || item == OptionsItem::About);
    if (item == OptionsItem::Diary)
        btnDiary->setEnabled(enabled);
}

void TfrmMain::RunOptionsItem(OptionsItem item)
{
    if (item == OptionsItem::Help) {
        ShowHelp();
        return;
    }
    const auto &open = optionsOpen_.at(std::size_t(item));
    if (open) {
        open();
        // Runs as soon as open() returns, so a function whose changes must be picked up here
        // should return only once its dialog is closed.
        afterOptionsItem(item);
    } else if (item == OptionsItem::About) {
        // Reached only when no function is installed for About.
        prompter().information(AboutText());
    }
}

void TfrmMain::afterOptionsItem(OptionsItem item)
{
    // Picks up what a dialog may have changed: new display settings are applied at once, and the
    // staff and vet check datasets are closed and reopened so that their rows are read again.
    // Other items need nothing.
    switch (item) {
    case OptionsItem::Configuration:
        ApplyCowNavMode();
        ApplyHerdbookMode();
        dm->ShowCowDetails();
        break;
    case OptionsItem::Team:
        dm->qStaff.close();
        dm->qStaff.open();
        break;
    case OptionsItem::VetCheck:
        dm->tbVetCheck.close();
        dm->tbVetCheck.open();
        break;
    default: break;
    }
}

void TfrmMain::ShowColumnEditorItem()
{
    // Makes the item visible only; whether it can be chosen still depends on setOptionsAction().
    optionsAction(OptionsItem::ColumnEditor)->setVisible(true);
}

void TfrmMain::ShowTablesWindow()
{
    TfrmTables tables(this);
    tables.exec();
}

// --- start-up --------------------------------------------------------------------------------

QMenu *TfrmMain::createPopupMenu()
{
    // Qt's own right-click menu lists the tool bars and lets the user hide them. Returning no menu
    // turns it off.
    return nullptr;
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // must not run the start-up.
    if (!event->spontaneous())
        startup_.run();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A run that never opened its database (start-up failed) has nothing to back up.
    if (dm && dm->DatabaseOpen()) {
        // False means that the closing was not completed: the event is ignored and the window
        // stays open, with its place not stored.
        if (!CloseMainWindow(*dm)) {
            event->ignore();
            return;
        }
    }
    // Stored only once the closing is certain, while the window still has its size and position.
    storeMainWindowPlace(*this);
    QMainWindow::closeEvent(event);
}

void TfrmMain::ShowChangeLog()
{
    // A missing setting counts as Yes. The comparison is exact, so any other text, even yes in
    // small letters, keeps the change log from showing.
    if (ReadConfig(QStringLiteral("Settings"), QStringLiteral("ShowChangeLog"),
                   QStringLiteral("Yes"))
        != QLatin1String("Yes"))
        return;
    TfrmChangeLog changeLog(this);
    changeLog.exec();
}

void TfrmMain::CollectWorkabilities()
{
    // Does nothing until a callback is installed.
    if (onCollectWorkabilities)
        onCollectWorkabilities();
}

} // namespace qw

/*
 * Builds the calendar page's four tabs and links them to a CalendarPresenter. Signal handlers
 * write the user's choices into the presenter's calendar, herdStats, fertility or repro object and
 * call it; the Show methods read those same objects back into the widgets. While SetDefaults fills
 * the widgets, loading_ keeps the handlers quiet. Several orders have to agree across methods: the
 * stacked lists with the choices that index them, and the tab captions with the names ChangePage
 * compares.
 */
#include "events/ui/CalendarFrame.h"

#include "core/Common.h"
#include "core/db/Dataset.h"
#include "events/calendar/CalendarPresenter.h"
#include "shell/MainWindowHost.h"
#include "shell/ui/DateBox.h"
#include "shell/ui/ListReportPanel.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include "shell/ui/DateEntry.h"
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw {

namespace {

// The printed calendar's size in pixels: a page's width, with room for every day's count.
const QSize kCalendarPictureSize(1000, 420);

// The captions also serve as keys. ActiveTab returns the text of the current tab, and ChangePage
// compares it with "Fertility" and "Reproduction Stats" before passing it to the presenter, so a
// renamed caption needs the same change there. The position counts too: ToggleReproTab works on
// index 3.
const char *const kTabs[] = {"Calendar", "Herd Stats", "Fertility", "Reproduction Stats"};

// The list's alternate-row colour of each display kind: light green, pink, yellow.
const QColor kKindColours[] = {QColor(0xd8, 0xf5, 0xd8), QColor(0xfb, 0xdd, 0xe6),
                               QColor(0xff, 0xf6, 0xc8)};

// Read-only and without focus, so the Tab key passes over the totals.
QLineEdit *totalBox(QWidget *parent, int width = 60)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMaximumWidth(width);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QComboBox *choiceBox(QWidget *parent, const QStringList &items, const QString &objectName)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->addItems(items);
    return box;
}

// Selects the item whose text is the number, with signals blocked so that no change handler runs.
// A value that is not offered gives -1 from findText, which clears the selection, and choice then
// reads the box as 0.
void setChoice(QComboBox *box, int value)
{
    const QSignalBlocker block(box);
    box->setCurrentIndex(box->findText(QString::number(value)));
}

// Works from the item's text, not its index; a text that is no number counts as 0.
int choice(const QComboBox *box)
{
    return box->currentText().toInt();
}

void setNumber(QLineEdit *box, int value)
{
    box->setText(QString::number(value));
}

// Draws the calendar's day cells as the page shows them: a day past the month's end grey, the
// chosen range navy with white text, the rest white; the text centred.
class CalendarCellDelegate final : public QStyledItemDelegate {
public:
    // Keeps a reference and asks the calendar at every paint. The table's own items stay empty,
    // and repainting the viewport is enough to show new counts or a new range.
    CalendarCellDelegate(DueCalendar &calendar, QObject *parent)
        : QStyledItemDelegate(parent),
          calendar_(calendar)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The table counts its cells from 0, while the calendar keeps its headings in row 0 and
        // column 0. The table's top left cell is therefore calendar cell (1, 1).
        const int row = index.row() + 1;
        const int column = index.column() + 1;
        QColor background = Qt::white;
        QColor text = Qt::black;
        // Without two valid dates every cell is painted white. With them, the month's end is
        // tested before the range, so a day that does not exist stays grey even where the range
        // runs across it.
        const bool ranged = calendar_.start.isValid() && calendar_.end.isValid();
        if (ranged && calendar_.pastMonthEnd(row, column))
            background = QColor(0xd3, 0xd3, 0xd3);
        else if (ranged && calendar_.highlighted(row, column)) {
            background = QColor(0x00, 0x00, 0x80);
            text = Qt::white;
        }
        painter->fillRect(option.rect, background);
        painter->setPen(text);
        painter->drawText(option.rect, Qt::AlignCenter | Qt::TextSingleLine,
                          calendar_.cell(row, column));
    }

private:
    DueCalendar &calendar_;
};

QHBoxLayout *labelled(QHBoxLayout *row, QWidget *parent, const QString &caption, QWidget *box)
{
    row->addWidget(new QLabel(caption, parent));
    row->addWidget(box);
    return row;
}

} // namespace

// Passing no host makes the other constructor create one of its own.
TfraCalendar::TfraCalendar(QWidget *parent) : TfraCalendar(nullptr, parent) {}

TfraCalendar::TfraCalendar(PageHost *host, QWidget *parent) : PageFrame(parent)
{
    setObjectName(QStringLiteral("fraCalendar"));
    // ownHost_ holds the host made here, while host_ is a plain pointer to whichever host is in
    // use. A host passed in stays the caller's and has to outlive the page.
    if (!host) {
        ownHost_ = std::make_unique<MainWindowHost>();
        host = ownHost_.get();
    }
    host_ = host;
    // Must come before the tabs are built, since the build methods tie their panels and the cell
    // delegate to objects inside the presenter.
    presenter_ = std::make_unique<CalendarPresenter>(*this, *host);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    pcCalendar = new QTabWidget(this);
    pcCalendar->setObjectName(QStringLiteral("pcCalendar"));
    pcCalendar->addTab(buildCalendarTab(), QLatin1String(kTabs[0]));
    pcCalendar->addTab(buildHerdStatsTab(), QLatin1String(kTabs[1]));
    pcCalendar->addTab(buildFertilityTab(), QLatin1String(kTabs[2]));
    // The build methods run in tab order, and the page's index is what setTabVisible uses below.
    tsReproStats = buildReproTab();
    pcCalendar->addTab(tsReproStats, QLatin1String(kTabs[3]));
    // The tab starts hidden; a right click on the tab bar, caught by eventFilter, shows it or
    // hides it again.
    pcCalendar->setTabVisible(3, false);
    pcCalendar->tabBar()->installEventFilter(this);
    layout->addWidget(pcCalendar);
    // Connected after the tabs are added, because adding the first one already changes the current
    // index. A change made while loading or while the page is not visible does not reach
    // ChangePage.
    connect(pcCalendar, &QTabWidget::currentChanged, this, [this] {
        if (!loading_ && isVisible())
            ChangePage();
    });
}

TfraCalendar::~TfraCalendar() = default;

// --- building ----------------------------------------------------------------------------------

QWidget *TfraCalendar::buildCalendarTab()
{
    DueCalendar &cal = presenter_->calendar;
    auto *tab = new QWidget(this);
    auto *layout = new QVBoxLayout(tab);

    auto *top = new QHBoxLayout;
    cmbDisplay = choiceBox(tab, DueKindItems(), QStringLiteral("cmbDisplay"));
    cmbYear = new QComboBox(tab);
    cmbYear->setObjectName(QStringLiteral("cmbYear"));
    deCDStart = newDateBox(tab, true);
    deCDEnd = newDateBox(tab, true);
    // These two boxes only display the range. It is chosen with the mouse on the grid and written
    // here by ShowCalendarGrid.
    for (qw::DateEntry *box : {deCDStart, deCDEnd}) {
        box->setReadOnly(true);
        box->setDisplayFormat(QStringLiteral("dd/MM/yy"));
        box->setFocusPolicy(Qt::NoFocus);
    }
    deCDStart->setObjectName(QStringLiteral("deCDStart"));
    deCDEnd->setObjectName(QStringLiteral("deCDEnd"));
    labelled(top, tab, QStringLiteral("Display"), cmbDisplay);
    labelled(top, tab, QStringLiteral("Year"), cmbYear);
    labelled(top, tab, QStringLiteral("Dates"), deCDStart);
    labelled(top, tab, QStringLiteral("->"), deCDEnd);
    top->addStretch();
    layout->addLayout(top);

    // The size is written out, while the headings come from loops up to kColumns and kRows that
    // skip index 0. The headings fill the table exactly when kRows is 13 and kColumns is 33.
    sgCalvingDry = new QTableWidget(12, 32, tab);
    sgCalvingDry->setObjectName(QStringLiteral("sgCalvingDry"));
    QStringList columns;
    for (int c = 1; c < DueCalendar::kColumns; ++c)
        columns << cal.cell(0, c);
    QStringList rows;
    for (int r = 1; r < DueCalendar::kRows; ++r)
        rows << cal.cell(r, 0);
    sgCalvingDry->setHorizontalHeaderLabels(columns);
    sgCalvingDry->setVerticalHeaderLabels(rows);
    sgCalvingDry->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgCalvingDry->setSelectionMode(QAbstractItemView::NoSelection);
    sgCalvingDry->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgCalvingDry->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgCalvingDry->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Index 31 is the last of the 32 columns. It takes the width of its contents, and the other 31
    // share what remains.
    sgCalvingDry->horizontalHeader()->setSectionResizeMode(31, QHeaderView::ResizeToContents);
    sgCalvingDry->horizontalHeader()->setMinimumSectionSize(22);
    sgCalvingDry->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    sgCalvingDry->verticalHeader()->setMinimumSectionSize(18);
    sgCalvingDry->setItemDelegate(new CalendarCellDelegate(cal, sgCalvingDry));
    // Twelve rows of 20 to 24 pixels plus an allowance for the heading give a height from 266 to
    // 318. The scroll bars are off, so a grid too low for its rows would leave some out of reach;
    // the minimum row height of 18 needs 216 for the twelve.
    sgCalvingDry->setMinimumHeight(12 * 20 + 26);
    sgCalvingDry->setMaximumHeight(12 * 24 + 30);
    // A table's mouse events arrive at its viewport, so the filter has to sit there and not on the
    // table.
    sgCalvingDry->viewport()->installEventFilter(this);
    sgCalvingDry->setMouseTracking(false);
    layout->addWidget(sgCalvingDry);

    dueLists = new QStackedWidget(tab);
    // The position in this array is used as the page of dueLists, as the index of cmbDisplay and
    // as the DueKind value, so a new kind must take the same place in all of them and in
    // kKindColours.
    ListReport *lists[] = {&cal.calving, &cal.dueDry, &cal.leadFeed};
    // The three panels share the query qCDList and differ in their report and colour.
    for (int k = 0; k < 3; ++k) {
        auto *panel = new ListReportPanel(*lists[k], cal.qCDList,
                                          ListReportPanel::SetColumns | ListReportPanel::Print
                                              | ListReportPanel::Count,
                                          dueLists);
        panel->setObjectName(QStringLiteral("dbgRptCalveDry%1").arg(k));
        QPalette palette = panel->grid->palette();
        palette.setColor(QPalette::AlternateBase, kKindColours[k]);
        panel->grid->setPalette(palette);
        // "Print Calendar" goes before the CSV export.
        auto *printCalendar = new QAction(QStringLiteral("Print Calendar"), panel->pumReportLayout);
        printCalendar->setObjectName(QStringLiteral("miPrintCalendar"));
        // Having the menu as its parent does not put the new action in it, so the last entry here
        // is still one the panel added. For an empty menu the null pointer makes insertAction
        // append.
        const QList<QAction *> actions = panel->pumReportLayout->actions();
        panel->pumReportLayout->insertAction(actions.isEmpty() ? nullptr : actions.last(),
                                             printCalendar);
        connect(printCalendar, &QAction::triggered, this,
                [this] { presenter_->calendar.PrintCalendar(); });
        connect(panel, &ListReportPanel::printRequested, this,
                [this](int l) { presenter_->calendar.Print(l); });
        connect(panel, &ListReportPanel::applied, this,
                [this] { presenter_->calendar.DisplayCalvingDryList(); });
        connect(panel, &ListReportPanel::rowClicked, this,
                [this] { locateCow(presenter_->calendar.qCDList); });
        dbgRptCalveDry[size_t(k)] = panel;
        dueLists->addWidget(panel);
    }
    layout->addWidget(dueLists, 1);

    // The index is -1 when nothing is selected, which is no valid DueKind. The stack turns to the
    // new panel before the calendar is told of the kind.
    connect(cmbDisplay, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (loading_ || index < 0)
            return;
        dueLists->setCurrentIndex(index);
        presenter_->calendar.SetKind(DueKind(index));
    });
    // Clearing and refilling the years in SetDefaults also changes the index; without the flag the
    // empty text would be passed on as year 0.
    connect(cmbYear, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            presenter_->calendar.SetYear(cmbYear->currentText().toInt());
    });
    return tab;
}

QWidget *TfraCalendar::buildHerdStatsTab()
{
    HerdStats &stats = presenter_->herdStats;
    auto *tab = new QWidget(this);
    auto *layout = new QVBoxLayout(tab);
    auto *top = new QHBoxLayout;
    cmbStart = new QComboBox(tab);
    cmbStart->setObjectName(QStringLiteral("cmbStart"));
    cmbEnd = new QComboBox(tab);
    cmbEnd->setObjectName(QStringLiteral("cmbEnd"));
    cmbStart->setMaxVisibleItems(15);
    cmbEnd->setMaxVisibleItems(15);
    btnGenerateStats = new QPushButton(QStringLiteral("&Generate"), tab);
    btnGenerateStats->setObjectName(QStringLiteral("btnGenerateStats"));
    btnPrintStats = new QPushButton(QStringLiteral("&Print"), tab);
    btnPrintStats->setObjectName(QStringLiteral("btnPrintStats"));
    labelled(top, tab, QStringLiteral("Report Dates"), cmbStart);
    labelled(top, tab, QStringLiteral("->"), cmbEnd);
    top->addWidget(btnGenerateStats);
    top->addStretch();
    top->addWidget(btnPrintStats);
    layout->addLayout(top);

    // Takes no panel options, unlike the due lists; printing goes through btnPrintStats.
    dbgHerdStats = new ListReportPanel(stats.report, stats.qHerdStats, {}, tab);
    dbgHerdStats->setObjectName(QStringLiteral("dbgHerdStats"));
    layout->addWidget(dbgHerdStats, 1);

    auto *totals = new QWidget(tab);
    auto *grid = new QGridLayout(totals);
    // Each entry pairs a caption with the address of the member that will hold its box, so one
    // loop creates the box, stores it and places it. ShowHerdStats fills these members later.
    // After the nine entries column is 9, and that empty column takes the spare width.
    const struct {
        const char *caption;
        QLineEdit **box;
    } boxes[] = {{"Months", &edtMonths},        {"Calvings", &edtCalvings},
                 {"Dry Offs", &edtDryOffs},     {"Sold Or Died", &edtSoldDied},
                 {"Female Calves", &edtFemale}, {"Female %", &edtFemalePercent},
                 {"Male Calves", &edtMale},     {"Male %", &edtMalePercent},
                 {"Twins", &edtTwins}};
    int column = 0;
    for (const auto &b : boxes) {
        *b.box = totalBox(totals);
        grid->addWidget(new QLabel(QLatin1String(b.caption), totals), 0, column);
        grid->addWidget(*b.box, 1, column++);
    }
    grid->setColumnStretch(column, 1);
    layout->addWidget(totals);

    // The chosen months reach the presenter here and not when the lists change. Both indexes count
    // into herdStats.months, the list that SetDefaults puts in both boxes.
    connect(btnGenerateStats, &QPushButton::clicked, this, [this] {
        presenter_->herdStats.startIndex = cmbStart->currentIndex();
        presenter_->herdStats.endIndex = cmbEnd->currentIndex();
        presenter_->herdStats.Generate();
    });
    connect(btnPrintStats, &QPushButton::clicked, this, [this] { presenter_->herdStats.Print(); });
    return tab;
}

QWidget *TfraCalendar::buildFertilityTab()
{
    FertilityLists &fert = presenter_->fertility;
    auto *tab = new QWidget(this);
    auto *layout = new QVBoxLayout(tab);

    auto *top = new QHBoxLayout;
    btnHigh = new QPushButton(QStringLiteral("Sexed Semen Candidates"), tab);
    btnHigh->setObjectName(QStringLiteral("btnHigh"));
    btnLow = new QPushButton(QStringLiteral("Low Fertility Cows"), tab);
    btnLow->setObjectName(QStringLiteral("btnLow"));
    // Auto-exclusive buttons with the same parent form a group: checking one unchecks the other,
    // and one of them stays checked.
    for (QPushButton *b : {btnHigh, btnLow}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
    }
    btnHigh->setChecked(true);
    deMSD = newDateBox(tab, true);
    deMSD->setObjectName(QStringLiteral("deMSD"));
    cmbMinDays = choiceBox(tab, FertilityChoices::minDays(), QStringLiteral("cmbMinDays"));
    btnGenerateFertility = new QPushButton(QStringLiteral("&Generate"), tab);
    btnGenerateFertility->setObjectName(QStringLiteral("btnGenerateFertility"));
    top->addWidget(btnHigh);
    top->addWidget(btnLow);
    labelled(top, tab, QStringLiteral("Planned Mating Start Date"), deMSD);
    labelled(top, tab, QStringLiteral("Min Days At Mating Start"), cmbMinDays);
    top->addWidget(btnGenerateFertility);
    top->addStretch();
    layout->addLayout(top);

    pnlHigh = new QWidget(tab);
    pnlHigh->setObjectName(QStringLiteral("pnlHigh"));
    auto *high = new QHBoxLayout(pnlHigh);
    high->setContentsMargins(0, 0, 0, 0);
    cmbMinAge = choiceBox(pnlHigh, FertilityChoices::ages(), QStringLiteral("cmbMinAge"));
    cmbMaxAge = choiceBox(pnlHigh, FertilityChoices::ages(), QStringLiteral("cmbMaxAge"));
    cmbLastSeason =
        choiceBox(pnlHigh, FertilityChoices::seasonMatings(), QStringLiteral("cmbLastSeason"));
    cmbPrevSeason =
        choiceBox(pnlHigh, FertilityChoices::seasonMatings(), QStringLiteral("cmbPrevSeason"));
    cmbFertility =
        choiceBox(pnlHigh, FertilityChoices::fertility(), QStringLiteral("cmbFertility"));
    ckbInduced = new QCheckBox(QStringLiteral("Exclude Induced"), pnlHigh);
    ckbInduced->setObjectName(QStringLiteral("ckbInduced"));
    ckbTreated = new QCheckBox(QStringLiteral("Exclude Treated"), pnlHigh);
    ckbTreated->setObjectName(QStringLiteral("ckbTreated"));
    labelled(high, pnlHigh, QStringLiteral("Min Age (Years)"), cmbMinAge);
    labelled(high, pnlHigh, QStringLiteral("Max Age (Years)"), cmbMaxAge);
    labelled(high, pnlHigh, QStringLiteral("Max Matings Last Season"), cmbLastSeason);
    labelled(high, pnlHigh, QStringLiteral("Max Matings Prev Season"), cmbPrevSeason);
    labelled(high, pnlHigh, QStringLiteral("Min Fertility %"), cmbFertility);
    high->addWidget(ckbInduced);
    high->addWidget(ckbTreated);
    high->addStretch();
    layout->addWidget(pnlHigh);

    // Both panels are built with the tab, and showCriteria decides which one is seen. The boxes of
    // the hidden one keep their values, and readCriteria still reads them.
    pnlLow = new QWidget(tab);
    pnlLow->setObjectName(QStringLiteral("pnlLow"));
    auto *low = new QHBoxLayout(pnlLow);
    low->setContentsMargins(0, 0, 0, 0);
    cmbLowMinAge = choiceBox(pnlLow, FertilityChoices::ages(), QStringLiteral("cmbLowMinAge"));
    cmbLowMinLast =
        choiceBox(pnlLow, FertilityChoices::lowMatings(), QStringLiteral("cmbLowMinLast"));
    cmbLowMinPrev =
        choiceBox(pnlLow, FertilityChoices::lowMatings(), QStringLiteral("cmbLowMinPrev"));
    cmbLowMaxFert =
        choiceBox(pnlLow, FertilityChoices::lowFertility(), QStringLiteral("cmbLowMaxFert"));
    labelled(low, pnlLow, QStringLiteral("Min Age (Years)"), cmbLowMinAge);
    labelled(low, pnlLow, QStringLiteral("Min Matings Last Season"), cmbLowMinLast);
    labelled(low, pnlLow, QStringLiteral("Min Matings Prev Season"), cmbLowMinPrev);
    labelled(low, pnlLow, QStringLiteral("Max Fertility %"), cmbLowMaxFert);
    low->addStretch();
    layout->addWidget(pnlLow);

    fertilityLists = new QStackedWidget(tab);
    // Index 0 is the sexed semen list and 1 the low fertility list; showCriteria and
    // ShowFertilityList count on this order. Both panels share the query qFertility.
    ListReport *lists[] = {&fert.sexedSemen, &fert.lowFertility};
    for (int k = 0; k < 2; ++k) {
        auto *panel = new ListReportPanel(*lists[k], fert.qFertility,
                                          ListReportPanel::SetColumns | ListReportPanel::Print
                                              | ListReportPanel::Count,
                                          fertilityLists);
        panel->setObjectName(k == 0 ? QStringLiteral("dbgSexedSemen")
                                    : QStringLiteral("dbgLowFertility"));
        connect(panel, &ListReportPanel::printRequested, this,
                [this](int l) { presenter_->fertility.Print(l); });
        connect(panel, &ListReportPanel::applied, this,
                [this] { presenter_->fertility.DisplayList(); });
        connect(panel, &ListReportPanel::rowClicked, this,
                [this] { locateCow(presenter_->fertility.qFertility); });
        dbgFertility[size_t(k)] = panel;
        fertilityLists->addWidget(panel);
    }
    layout->addWidget(fertilityLists, 1);

    // Shared by the criteria boxes and the two list buttons. The criteria have to be read first,
    // because showCriteria takes the choice of list from the presenter and not from the buttons.
    // The list is then displayed again without a call to Generate.
    const auto criteriaChanged = [this] {
        if (loading_)
            return;
        readCriteria();
        showCriteria();
        presenter_->fertility.DisplayList();
    };
    // Switching lists makes both buttons emit toggled, one going off and one going on. Acting on
    // the one going on displays the list once.
    for (QPushButton *b : {btnHigh, btnLow})
        connect(b, &QPushButton::toggled, this, [criteriaChanged](bool on) {
            if (on)
                criteriaChanged();
        });
    for (QComboBox *box : {cmbMinDays, cmbMinAge, cmbMaxAge, cmbLastSeason, cmbPrevSeason,
                           cmbFertility, cmbLowMinAge, cmbLowMinLast, cmbLowMinPrev, cmbLowMaxFert})
        connect(box, &QComboBox::currentIndexChanged, this, criteriaChanged);
    for (QCheckBox *box : {ckbInduced, ckbTreated})
        connect(box, &QCheckBox::toggled, this, criteriaChanged);
    // A mating start date taken from its box counts at once; Generate takes what was typed first.
    connect(deMSD, &qw::DateEntry::dateChanged, this, [this](const QDate &date) {
        if (!loading_)
            presenter_->fertility.criteria.matingStart = date;
    });
    connect(btnGenerateFertility, &QPushButton::clicked, this, [this] {
        // Without a date in the box nothing is generated, and the criteria stay as they were.
        const std::optional<QDate> matingStart = deMSD->value();
        if (!matingStart)
            return;
        // readCriteria does not touch matingStart, so the typed date is set separately before
        // Generate uses the criteria.
        readCriteria();
        presenter_->fertility.criteria.matingStart = *matingStart;
        presenter_->fertility.Generate();
    });
    return tab;
}

QWidget *TfraCalendar::buildReproTab()
{
    ReproductionStats &repro = presenter_->repro;
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tsReproStats"));
    auto *layout = new QVBoxLayout(tab);
    auto *top = new QHBoxLayout;
    deReproStart = newDateBox(tab, true);
    deReproStart->setObjectName(QStringLiteral("deReproStart"));
    deReproEnd = newDateBox(tab, true);
    deReproEnd->setObjectName(QStringLiteral("deReproEnd"));
    btnRunAnalysis = new QPushButton(QStringLiteral("&Generate"), tab);
    btnRunAnalysis->setObjectName(QStringLiteral("btnRunAnalysis"));
    labelled(top, tab, QStringLiteral("Calving Dates"), deReproStart);
    labelled(top, tab, QStringLiteral("->"), deReproEnd);
    top->addWidget(btnRunAnalysis);
    top->addStretch();
    layout->addLayout(top);

    pcRepro = new QTabWidget(tab);
    pcRepro->setObjectName(QStringLiteral("pcRepro"));
    layout->addWidget(pcRepro, 1);

    // "Reproduction Report"
    auto *report = new QWidget(pcRepro);
    auto *reportLayout = new QVBoxLayout(report);
    auto *kindRow = new QHBoxLayout;
    cmbReportType =
        choiceBox(report, ReproductionStats::ReportTypes(), QStringLiteral("cmbReportType"));
    labelled(kindRow, report, QStringLiteral("Report"), cmbReportType);
    kindRow->addStretch();
    reportLayout->addLayout(kindRow);
    reproReports = new QStackedWidget(report);
    // The order is that of reportType: ShowReproStats takes panel 1 for report type 1 and panel 0
    // otherwise, and the handler of cmbReportType uses its index for both the type and the page.
    ListReport *kinds[] = {&repro.reproduction, &repro.returnInterval};
    for (int k = 0; k < 2; ++k) {
        auto *panel = new ListReportPanel(*kinds[k], repro.qReproStats,
                                          ListReportPanel::Filters | ListReportPanel::ApplyClear
                                              | ListReportPanel::SetColumns | ListReportPanel::Print
                                              | ListReportPanel::Count,
                                          reproReports);
        panel->setObjectName(k == 0 ? QStringLiteral("dbgReproStats")
                                    : QStringLiteral("dbgReturnInterval"));
        // Loaded here for the first time; ChangePage loads the fields again whenever it runs for
        // this tab.
        panel->loadFilterFields();
        connect(panel, &ListReportPanel::applied, this,
                [this] { presenter_->repro.DisplayReproReport(); });
        connect(panel, &ListReportPanel::printRequested, this,
                [this](int l) { presenter_->repro.PrintReport(l); });
        connect(panel, &ListReportPanel::rowClicked, this,
                [this] { locateCow(presenter_->repro.qReproStats); });
        dbgReproStats[size_t(k)] = panel;
        reproReports->addWidget(panel);
    }
    reportLayout->addWidget(reproReports, 1);
    auto *totals = new QWidget(report);
    auto *grid = new QGridLayout(totals);
    grid->setContentsMargins(0, 0, 0, 0);
    // The same scheme as on the herd tab: captions paired with the members to fill. "%" occurs
    // three times, each after the service count it belongs to. The mating start gets 90 pixels
    // instead of 60, as it shows a text and not a count.
    const struct {
        const char *caption;
        QLineEdit **box;
    } boxes[] = {{"Total Cows", &edtTotalCows},     {"Cows Joined", &edtCowsJoined},
                 {"Mating Start", &edtMatingStart}, {"Artificial", &edtArtificial},
                 {"Natural", &edtNatural},          {"Total", &edtJoinings},
                 {"1st Service", &edtFirst},        {"%", &edtFirstPercent},
                 {"2nd Service", &edtSecond},       {"%", &edtSecondPercent},
                 {"3+ Services", &edtLater},        {"%", &edtLaterPercent}};
    int column = 0;
    for (const auto &b : boxes) {
        *b.box = totalBox(totals, b.box == &edtMatingStart ? 90 : 60);
        grid->addWidget(new QLabel(QLatin1String(b.caption), totals), 0, column);
        grid->addWidget(*b.box, 1, column++);
    }
    grid->setColumnStretch(column, 1);
    reportLayout->addWidget(totals);
    pcRepro->addTab(report, QStringLiteral("Reproduction Report"));

    // "Sire" and "Technician"
    const auto conceptionTab = [this](ListReport &list, db::Dataset &query, const QString &caption,
                                      const QString &listed, ListReportPanel *&panel,
                                      std::array<QLineEdit **, 4> boxes) {
        // Both conception pages have this shape. The panel is handed back through a reference and
        // the four boxes through pointers to members, in the order listed, joinings, held and
        // conception. That order has to match the captions below.
        auto *page = new QWidget(pcRepro);
        auto *pageLayout = new QVBoxLayout(page);
        panel = new ListReportPanel(list, query, ListReportPanel::Print, page);
        pageLayout->addWidget(panel, 1);
        auto *row = new QHBoxLayout;
        const QString captions[] = {listed, QStringLiteral("Joinings"), QStringLiteral("Held"),
                                    QStringLiteral("Conception")};
        for (int i = 0; i < 4; ++i) {
            *boxes[size_t(i)] = totalBox(page);
            labelled(row, page, captions[i], *boxes[size_t(i)]);
        }
        row->addStretch();
        pageLayout->addLayout(row);
        pcRepro->addTab(page, caption);
    };
    conceptionTab(repro.sires, repro.qSireStats, QStringLiteral("Sire"),
                  QStringLiteral("Bulls Listed"), dbgSireStats,
                  {&edtBullsListed, &edtSireJoinings, &edtSireHeld, &edtSireConception});
    conceptionTab(repro.technicians, repro.qTechStats, QStringLiteral("Technician"),
                  QStringLiteral("Technicians Listed"), dbgTechStats,
                  {&edtTechsListed, &edtTechJoinings, &edtTechHeld, &edtTechConception});
    // Possible only after the two calls above, which set these pointers.
    dbgSireStats->setObjectName(QStringLiteral("dbgSireStats"));
    dbgTechStats->setObjectName(QStringLiteral("dbgTechStats"));
    connect(dbgSireStats, &ListReportPanel::printRequested, this,
            [this] { presenter_->repro.PrintSires(); });
    connect(dbgTechStats, &ListReportPanel::printRequested, this,
            [this] { presenter_->repro.PrintTechnicians(); });

    // The type is stored before the list is displayed, so that DisplayReproReport works with the
    // new choice.
    connect(cmbReportType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (loading_ || index < 0)
            return;
        presenter_->repro.reportType = index;
        reproReports->setCurrentIndex(index);
        presenter_->repro.DisplayReproReport();
    });
    connect(btnRunAnalysis, &QPushButton::clicked, this, [this] {
        // Both dates are read before either is stored. If the end box holds no date, the presenter
        // keeps its old start as well, never a new start with an old end.
        const std::optional<QDate> start = deReproStart->value();
        if (!start)
            return;
        const std::optional<QDate> end = deReproEnd->value();
        if (!end)
            return;
        presenter_->repro.start = *start;
        presenter_->repro.end = *end;
        presenter_->repro.Generate();
        // The boxes are filled again from the presenter, so they show the range as Generate left
        // it. The blockers keep this from sending out change signals.
        const QSignalBlocker a(deReproStart);
        const QSignalBlocker b(deReproEnd);
        setDateBoxValue(deReproStart, presenter_->repro.start);
        setDateBoxValue(deReproEnd, presenter_->repro.end);
    });
    return tab;
}

// --- the page ------------------------------------------------------------------------------------

void TfraCalendar::SetDefaults()
{
    // Nearly every box below emits a signal when it is set. With the flag up, the handlers return
    // at once and do not run queries on half-filled choices. It has to be lowered again before the
    // method ends, or the page would stop reacting to the user.
    loading_ = true;
    CalendarPresenter &p = *presenter_;
    // Comes first, because the lists and selections below are copied from what it sets.
    p.SetDefaults();
    cmbYear->clear();
    cmbYear->addItems(p.calendar.YearItems());
    // The second year and the first display kind are selected while the handlers are quiet, so
    // nothing passes them on to the calendar. They have to agree with the year and kind that
    // p.SetDefaults left there.
    cmbYear->setCurrentIndex(1);
    cmbDisplay->setCurrentIndex(0);
    dueLists->setCurrentIndex(0);
    cmbStart->clear();
    cmbStart->addItems(p.herdStats.months);
    cmbEnd->clear();
    cmbEnd->addItems(p.herdStats.months);
    // The months must already be in the boxes, as an index into an empty list selects nothing.
    cmbStart->setCurrentIndex(p.herdStats.startIndex);
    cmbEnd->setCurrentIndex(p.herdStats.endIndex);
    const FertilityCriteria &c = p.fertility.criteria;
    // Two calls are needed because Qt does not let the checked button of an exclusive group be
    // unchecked. For the low list the first call changes nothing, and the second checks btnLow,
    // which releases btnHigh.
    btnHigh->setChecked(!c.lowFertility);
    btnLow->setChecked(c.lowFertility);
    setDateBoxValue(deMSD, c.matingStart);
    setChoice(cmbMinDays, c.minDays);
    setChoice(cmbMinAge, c.minAge);
    setChoice(cmbMaxAge, c.maxAge);
    setChoice(cmbLastSeason, c.maxLastSeason);
    setChoice(cmbPrevSeason, c.maxPrevSeason);
    setChoice(cmbFertility, c.minFertility);
    ckbInduced->setChecked(c.excludeInduced);
    ckbTreated->setChecked(c.excludeTreated);
    setChoice(cmbLowMinAge, c.lowMinAge);
    setChoice(cmbLowMinLast, c.lowMinLast);
    setChoice(cmbLowMinPrev, c.lowMinPrev);
    setChoice(cmbLowMaxFert, c.lowMaxFertility);
    showCriteria();
    setDateBoxValue(deReproStart, p.repro.start);
    setDateBoxValue(deReproEnd, p.repro.end);
    cmbReportType->setCurrentIndex(0);
    loading_ = false;
    ShowCalendarGrid();
}

// Copies the choices of both panels, the hidden one included, into the presenter's criteria.
// matingStart is left out: it is set by the date box's own handler and by Generate.
void TfraCalendar::readCriteria()
{
    FertilityCriteria &c = presenter_->fertility.criteria;
    c.lowFertility = btnLow->isChecked();
    c.minDays = choice(cmbMinDays);
    c.minAge = choice(cmbMinAge);
    c.maxAge = choice(cmbMaxAge);
    c.maxLastSeason = choice(cmbLastSeason);
    c.maxPrevSeason = choice(cmbPrevSeason);
    c.minFertility = choice(cmbFertility);
    c.excludeInduced = ckbInduced->isChecked();
    c.excludeTreated = ckbTreated->isChecked();
    c.lowMinAge = choice(cmbLowMinAge);
    c.lowMinLast = choice(cmbLowMinLast);
    c.lowMinPrev = choice(cmbLowMinPrev);
    c.lowMaxFertility = choice(cmbLowMaxFert);
}

// Goes by the stored criteria, so after a click on a list button readCriteria has to run before
// it.
void TfraCalendar::showCriteria()
{
    const bool low = presenter_->fertility.criteria.lowFertility;
    pnlHigh->setVisible(!low);
    pnlLow->setVisible(low);
    fertilityLists->setCurrentIndex(low ? 1 : 0);
}

// Gives an empty string when no tab is current, which matches none of the names in ChangePage.
QString TfraCalendar::ActiveTab() const
{
    const int index = pcCalendar->currentIndex();
    return index < 0 ? QString() : pcCalendar->tabText(index);
}

// Prepares the tab, lets the presenter act on it, then shows the result. The fertility criteria
// and the filter fields have to be ready before the presenter runs. The reproduction figures are
// shown afterwards, so that they reflect what it did.
void TfraCalendar::ChangePage()
{
    const QString tab = ActiveTab();
    if (tab == QLatin1String("Fertility")) {
        readCriteria();
        showCriteria();
    }
    if (tab == QLatin1String("Reproduction Stats")) {
        for (ListReportPanel *panel : dbgReproStats)
            panel->loadFilterFields();
    }
    presenter_->ChangePage(tab);
    if (tab == QLatin1String("Reproduction Stats"))
        ShowReproStats();
}

// Treats a change of herd like a return to the current tab: the criteria or filter fields are read
// again, and the presenter is given that tab's name alone.
void TfraCalendar::HerdChanged()
{
    ChangePage();
}

std::vector<db::Dataset *> TfraCalendar::datasets() const
{
    return presenter_->datasets();
}

void TfraCalendar::ToggleReproTab()
{
    // The new state is the opposite of the present one, so each call toggles.
    const bool show = !pcCalendar->isTabVisible(3);
    // Hidden while it shows, the page goes back to the calendar.
    if (!show && pcCalendar->currentIndex() == 3)
        pcCalendar->setCurrentIndex(0);
    // Comes after the switch to tab 0, so the tab being hidden is no longer the current one. On a
    // visible page that switch also runs ChangePage for the calendar.
    pcCalendar->setTabVisible(3, show);
}

// Watches two objects: the tab bar for the right click that toggles the reproduction tab, and the
// grid's viewport for the mouse work on the date range. Returning true ends the event here, and
// whatever neither case handles goes on to PageFrame.
bool TfraCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pcCalendar->tabBar() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        ToggleReproTab();
        return true;
    }
    if (watched == sgCalvingDry->viewport()
        && (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonRelease)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Other buttons are left to the table's normal handling.
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The event's position is relative to the viewport, which is what indexAt expects. It
        // gives an invalid index where there is no cell.
        const QModelIndex index = sgCalvingDry->indexAt(mouse->position().toPoint());
        if (!index.isValid())
            return true;
        DueCalendar &cal = presenter_->calendar;
        // The calendar gets its own numbering, one higher than the table's: a press on table cell
        // (0, 4) is reported as (1, 5). Shift is passed with the press alone; the release gives
        // just the cell.
        if (event->type() == QEvent::MouseButtonPress)
            cal.MousePressed(index.row() + 1, index.column() + 1,
                             mouse->modifiers() & Qt::ShiftModifier);
        else
            cal.MouseReleased(index.row() + 1, index.column() + 1);
        return true;
    }
    return PageFrame::eventFilter(watched, event);
}

// Indexes the panels by the calendar's kind, so the DueKind values have to run from 0 to 2 in the
// order buildCalendarTab uses.
ListReportPanel *TfraCalendar::dueList() const
{
    return dbgRptCalveDry[size_t(presenter_->calendar.kind)];
}

// Reads CowID from the list's current row and asks the host to find that cow in the current herd.
// A closed or empty list has no such row, so nothing is asked.
void TfraCalendar::locateCow(db::Dataset &list)
{
    if (!list.isOpen() || list.isEmpty())
        return;
    host_->LocateCow(host_->CurrentHerd(), QStringLiteral("CowID"),
                     list.asString(QStringLiteral("CowID")));
}

// --- CalendarView --------------------------------------------------------------------------------

void TfraCalendar::ShowCalendarGrid()
{
    // No counts are written to the table here. The dates and the current cell are set, and the
    // repaint makes the delegate fetch the texts and colours from the calendar.
    const DueCalendar &cal = presenter_->calendar;
    setDateBoxValue(deCDStart, cal.start);
    setDateBoxValue(deCDEnd, cal.end);
    // The calendar's numbering starts at 1, so row 3 becomes table row 2. A row or column below 1
    // is no day cell, and the current cell is then left alone.
    if (cal.selectedRow >= 1 && cal.selectedColumn >= 1)
        sgCalvingDry->setCurrentCell(cal.selectedRow - 1, cal.selectedColumn - 1);
    sgCalvingDry->viewport()->update();
}

// Chooses the page by the calendar's kind and not by cmbDisplay, so the list shown belongs to the
// kind the presenter is working with.
void TfraCalendar::ShowDueList()
{
    ListReportPanel *panel = dueList();
    dueLists->setCurrentWidget(panel);
    panel->showList();
}

// The counts arrive as numbers and are turned into text here, while the percentages arrive as
// finished text and are shown as they are.
void TfraCalendar::ShowHerdStats()
{
    dbgHerdStats->showList();
    const HerdStatsTotals &t = presenter_->herdStats.totals;
    setNumber(edtMonths, t.months);
    setNumber(edtCalvings, t.calvings);
    setNumber(edtDryOffs, t.dryOffs);
    setNumber(edtSoldDied, t.soldOrDied);
    setNumber(edtFemale, t.femaleCalves);
    edtFemalePercent->setText(t.femalePercent);
    setNumber(edtMale, t.maleCalves);
    edtMalePercent->setText(t.malePercent);
    setNumber(edtTwins, t.twins);
}

// Brings the panel and the list page in line with the criteria before that list is filled.
void TfraCalendar::ShowFertilityList()
{
    showCriteria();
    dbgFertility[presenter_->fertility.criteria.lowFertility ? 1 : 0]->showList();
}

void TfraCalendar::ShowReproStats()
{
    const ReproductionStats &r = presenter_->repro;
    // Any report type other than 1 falls back to panel 0, which keeps the index inside the array
    // of two.
    ListReportPanel *panel = dbgReproStats[size_t(r.reportType == 1 ? 1 : 0)];
    reproReports->setCurrentWidget(panel);
    panel->showList();
    dbgSireStats->showList();
    dbgTechStats->showList();
    const ReproTotals &t = r.totals;
    setNumber(edtTotalCows, t.totalCows);
    setNumber(edtCowsJoined, t.cowsJoined);
    edtMatingStart->setText(t.matingStart);
    setNumber(edtArtificial, t.artificial);
    setNumber(edtNatural, t.natural);
    setNumber(edtJoinings, t.joinings);
    setNumber(edtFirst, t.firstService);
    edtFirstPercent->setText(t.firstPercent);
    setNumber(edtSecond, t.secondService);
    edtSecondPercent->setText(t.secondPercent);
    setNumber(edtLater, t.laterServices);
    edtLaterPercent->setText(t.laterPercent);
    // The sire and technician totals have the same fields, so one lambda fills either set of four
    // boxes. The rate comes as text.
    const auto conception = [](const ConceptionTotals &c, QLineEdit *listed, QLineEdit *joinings,
                               QLineEdit *held, QLineEdit *rate) {
        setNumber(listed, c.listed);
        setNumber(joinings, c.joinings);
        setNumber(held, c.held);
        rate->setText(c.conception);
    };
    conception(r.sireTotals, edtBullsListed, edtSireJoinings, edtSireHeld, edtSireConception);
    conception(r.techTotals, edtTechsListed, edtTechJoinings, edtTechHeld, edtTechConception);
}

// Resizes the real grid, grabs it and returns the image as PNG data, with its size in the
// reference argument. No second grid has to be kept in step with the one on screen.
QByteArray TfraCalendar::CalendarPicture(QSize &size)
{
    // Drawn at a size that reads well on a page, whatever the window's size; the grid goes back
    // to its place before anything is painted on screen.
    const QSize minimum = sgCalvingDry->minimumSize();
    const QSize maximum = sgCalvingDry->maximumSize();
    const QSize shown = sgCalvingDry->size();
    // setFixedSize overwrites both the minimum and the maximum, which is why they were saved
    // above. Both have to be back before the resize below, or the grid would be held at 1000 by
    // 420.
    sgCalvingDry->setFixedSize(kCalendarPictureSize);
    const QPixmap picture = sgCalvingDry->grab();
    sgCalvingDry->setMinimumSize(minimum);
    sgCalvingDry->setMaximumSize(maximum);
    sgCalvingDry->resize(shown);
    // Makes the layout place its widgets at once instead of waiting for a later event.
    if (layout())
        layout()->activate();
    // This is the pixmap's size in device pixels, which may differ from the size asked for: at a
    // device pixel ratio of 2, 1000 by 420 becomes 2000 by 840.
    size = picture.size();
    QByteArray png;
    // The buffer writes straight into png, so the array holds the image once save returns.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

void TfraCalendar::SetBusy(bool busy)
{
    showBusy(busy);
}

} // namespace qw

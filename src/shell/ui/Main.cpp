#include "shell/ui/Main.h"

#include "shell/ui/PageFrame.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw {

TfrmMain *frmMain = nullptr;

namespace {

std::array<TfrmMain::PageFactory, TfrmMain::PageCount> &pageFactories()
{
    static std::array<TfrmMain::PageFactory, TfrmMain::PageCount> factories;
    return factories;
}

struct PageInfo {
    const char *button;
    const char *caption;
    const char *frame;
};

constexpr std::array<PageInfo, TfrmMain::PageCount> kPages = {{
    {"btnHerd", "Herd && Groups", "FHerdFrame"},
    {"btnBull", "Bulls", "FBullFrame"},
    {"btnCow", "Cows", "FCowFrame"},
    {"btnLact", "Lactation", "FLactFrame"},
    {"btnEvent", "Events", "FEventFrame"},
    {"btnCalendar", "Calendar && Statistics", "FCalendarFrame"},
    {"btnDrugs", "Drugs", "FDrugsFrame"},
    {"btnDataTrans", "Data Transfer", "FDataTransFrame"},
}};

} // namespace

void TfrmMain::setPageFactory(Page page, PageFactory factory)
{
    pageFactories().at(std::size_t(page)) = std::move(factory);
}

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quillowen Desktop 2024"));
    // Maximised; where no window manager does that (a bare X server), the whole screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    ToolBar1 = addToolBar(QStringLiteral("Pages"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pageButtons = new QButtonGroup(this);
    pageButtons->setExclusive(true);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *pageLayout = new QVBoxLayout(Panel1);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(Panel1);

    std::array<QToolButton **, PageCount> buttons = {&btnHerd, &btnBull, &btnCow, &btnLact,
                                                     &btnEvent, &btnCalendar, &btnDrugs,
                                                     &btnDataTrans};
    std::array<PageFrame **, PageCount> frames = {&FHerdFrame, &FBullFrame, &FCowFrame,
                                                  &FLactFrame, &FEventFrame, &FCalendarFrame,
                                                  &FDrugsFrame, &FDataTransFrame};
    for (int i = 0; i < PageCount; ++i) {
        const PageInfo &info = kPages.at(std::size_t(i));
        auto *button = new QToolButton(ToolBar1);
        button->setObjectName(QLatin1String(info.button));
        button->setText(QLatin1String(info.caption));
        button->setCheckable(true);
        ToolBar1->addWidget(button);
        pageButtons->addButton(button, i);
        *buttons.at(std::size_t(i)) = button;

        // Frames in the order Herd, Bull, Cow, Lact, Event, Calendar, Drugs, DataTrans, each
        // in the page area and hidden.
        const PageFactory &factory = pageFactories().at(std::size_t(i));
        PageFrame *frame = factory ? factory(Panel1) : nullptr;
        if (!frame)
            frame = new PageFrame(Panel1);
        frame->setParent(Panel1);
        frame->setObjectName(QLatin1String(info.frame));
        frame->hide();
        pageLayout->addWidget(frame);
        frames_.at(std::size_t(i)) = frame;
        *frames.at(std::size_t(i)) = frame;
    }
    connect(pageButtons, &QButtonGroup::idClicked, this,
            [this](int id) { ShowPage(Page(id)); });
}

TfrmMain::~TfrmMain()
{
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::CommonPageSwitch()
{
    for (PageFrame *frame : frames_)
        frame->hide();
}

void TfrmMain::ShowPage(Page page)
{
    CommonPageSwitch();
    current_ = page;
    if (QAbstractButton *button = pageButtons->button(int(page)))
        button->setChecked(true);
    PageFrame *shown = frame(page);
    shown->show();
    shown->pageShown();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        startup_.run();
}

void TfrmMain::ShowChangeLog() {}

void TfrmMain::CollectWorkabilities() {}

} // namespace qw

#pragma once

#include "shell/StartupSequence.h"

#include <QMainWindow>
#include <array>
#include <functional>

class QButtonGroup;
class QToolBar;
class QToolButton;

namespace qw {

class PageFrame;

// The one main window: the page buttons and the page area in which one of the eight page frames
// is visible.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // The pages in the order of their buttons (button indexes 0 to 7).
    enum class Page { Herd, Bull, Cow, Lact, Event, Calendar, Drugs, DataTrans };
    static constexpr int PageCount = 8;

    // Makes the frame of a page. Each page's subsystem registers its frame before the main
    // window is created; a page without one gets an empty frame.
    using PageFactory = std::function<PageFrame *(QWidget *parent)>;
    static void setPageFactory(Page page, PageFactory factory);

    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Hides every page, shows the chosen one and lets it reopen what it shows.
    void ShowPage(Page page);
    PageFrame *frame(Page page) const { return frames_.at(std::size_t(page)); }
    // The page in view; Herd before any page was shown.
    Page currentPage() const { return current_; }

    // The start-up work run at the first showing of the window.
    StartupSequence &startup() { return startup_; }

    // After the splash: the change log when the setting asks for it, and the offer of the
    // workability collection.
    void ShowChangeLog();
    void CollectWorkabilities();

    QToolBar *ToolBar1 = nullptr;
    QToolButton *btnHerd = nullptr;
    QToolButton *btnBull = nullptr;
    QToolButton *btnCow = nullptr;
    QToolButton *btnLact = nullptr;
    QToolButton *btnEvent = nullptr;
    QToolButton *btnCalendar = nullptr;
    QToolButton *btnDrugs = nullptr;
    QToolButton *btnDataTrans = nullptr;
    QButtonGroup *pageButtons = nullptr;
    QWidget *Panel1 = nullptr;

    PageFrame *FHerdFrame = nullptr;
    PageFrame *FBullFrame = nullptr;
    PageFrame *FCowFrame = nullptr;
    PageFrame *FLactFrame = nullptr;
    PageFrame *FEventFrame = nullptr;
    PageFrame *FCalendarFrame = nullptr;
    PageFrame *FDrugsFrame = nullptr;
    PageFrame *FDataTransFrame = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // What every page switch does before the new page is shown.
    void CommonPageSwitch();

    std::array<PageFrame *, PageCount> frames_{};
    Page current_ = Page::Herd;
    StartupSequence startup_;
};

extern TfrmMain *frmMain;

} // namespace qw

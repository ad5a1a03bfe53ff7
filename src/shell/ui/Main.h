#pragma once

#include "shell/MainServices.h"
#include "shell/MainWindowModel.h"
#include "shell/StartupSequence.h"
#include "shell/StartupSteps.h"

#include <QMainWindow>
#include <array>
#include <functional>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QTableView;
class QToolBar;
class QToolButton;

namespace qw {

class DatasetModel;
class PageFrame;

// The one main window: the page buttons, the herd selector, the cow navigator with the cow-number
// display, the management-group selector with its cow count, the optional cow list, and the page
// area in which one of the eight page frames is visible. The rules live in MainServices and
// MainWindowModel; the window shows their state and forwards the farmer's choices. The data
// module (dm) must exist before the window is made.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    using Page = MainPage;
    static constexpr int PageCount = MainPageCount;

    // Makes the frame of a page. Each page's subsystem registers its frame before the main
    // window is created; a page without one gets an empty frame.
    using PageFactory = std::function<PageFrame *(QWidget *parent)>;
    static void setPageFactory(Page page, PageFactory factory);

    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // --- pages ---
    // The common page switch, then the page shown and asked to reopen what it shows.
    void ShowPage(Page page);
    PageFrame *frame(Page page) const { return frames_.at(std::size_t(page)); }
    // The page in view; Herd before any page was shown.
    Page currentPage() const { return current_; }
    // What the window knows of the page in view.
    PageView pageView() const;

    // --- services of the main window (see MainServices) ---
    MainServices &services() { return services_; }
    bool LocateCow(const QString &herdCode, const QString &searchField, const QString &searchId)
    {
        return services_.LocateCow(herdCode, searchField, searchId);
    }
    void FillGroup() { services_.FillGroup(); }
    void SetGroupOrder() { services_.SetGroupOrder(); }
    void SetGroup() { services_.SetGroup(); }
    void GroupChange() { services_.GroupChange(); }
    QStringList FillReports() { return services_.FillReports(); }
    bool ChangeDrug(int oldId, int newId) { return services_.ChangeDrug(oldId, newId); }
    void CalcVetCheck() { services_.CalcVetCheck(); }
    void DisableControls() { services_.DisableControls(); }
    void EnableControls() { services_.EnableControls(); }
    // Copies the current cow into the entry page in view; true when it did.
    bool CowChange();

    // --- display ---
    // The cow-number display by CowNavMode, and the cow list's columns by HerdbookMode.
    void ApplyCowNavMode();
    void ApplyHerdbookMode();
    // The help topic of the page in view, in the desktop's browser.
    void ShowHelp();
    // Shows or hides a button of the page-button bar (the help and diary tool buttons).
    void SetToolButtonVisible(QToolButton *button, bool visible);
    // The cow keys: the cow picker by number, the cow search by name (titled "Cow Search" when
    // asked by F2).
    void OpenCowPicker();
    void OpenCowSearch(const QString &title = QString());
    // What a key does in the main window before the focused control sees it; true when the key
    // stops here.
    bool PreviewKey(const KeyStroke &stroke);

    // --- the "Help, Diary & Settings" menu ---
    // Sets what a menu item opens; an item without one stays disabled. The window does what
    // follows the dialog (the display modes after Configuration, the staff list after Team, the
    // vet-check list after Vet Check).
    void setOptionsAction(OptionsItem item, std::function<void()> open);
    QAction *optionsAction(OptionsItem item) const { return optionsActions_.at(std::size_t(item)); }
    void RunOptionsItem(OptionsItem item);
    // Shows the hidden Column Editor item (the right mouse button on btnOptions).
    void ShowColumnEditorItem();
    // The table diagnostics window (Ctrl+Shift and a click on the page-button bar).
    void ShowTablesWindow();

    // --- start-up ---
    // The start-up work run at the first showing of the window.
    StartupSequence &startup() { return startup_; }
    // Work done at start-up by parts built elsewhere.
    StartupHooks startupHooks;
    // Adds the start-up steps from opening the database to the housekeeping (the splash window
    // adds its trace before them and its timer after them).
    void AddStartupSteps();

    // After the splash: the change log when the setting asks for it, and the offer of the
    // workability collection.
    void ShowChangeLog();
    void CollectWorkabilities();
    // The workability collection window (it comes with the animal records).
    std::function<void()> onCollectWorkabilities;

    // Cow pickers (their windows come with the cow pickers); empty: the long-lived picker windows
    // are shown as they are.
    std::function<void()> onOpenCowPicker;
    std::function<void(const QString &title)> onOpenCowSearch;

    QToolBar *ToolBar1 = nullptr;
    QToolButton *btnHerd = nullptr;
    QToolButton *btnBull = nullptr;
    QToolButton *btnCow = nullptr;
    QToolButton *btnLact = nullptr;
    QToolButton *btnEvent = nullptr;
    QToolButton *btnCalendar = nullptr;
    QToolButton *btnDrugs = nullptr;
    QToolButton *btnDataTrans = nullptr;
    QToolButton *btnDiary = nullptr;
    QToolButton *btnOptions = nullptr;
    QToolButton *btnHelp = nullptr;
    QMenu *pumOptions = nullptr;
    QButtonGroup *pageButtons = nullptr;

    QToolBar *ToolBar2 = nullptr;
    QComboBox *dblcHerdCode = nullptr;
    QToolButton *btnCowFirst = nullptr;
    QToolButton *btnCowPrior = nullptr;
    QToolButton *btnCowNext = nullptr;
    QToolButton *btnCowLast = nullptr;
    QLabel *stCowID = nullptr;
    QToolButton *btnHerdbook = nullptr;
    QComboBox *cmbGroup = nullptr;
    QLabel *pnlGroupCount = nullptr;

    QSplitter *splitter = nullptr;
    QWidget *pnlCowList = nullptr;
    QTableView *dbgCowList = nullptr;
    // The page area, in a scroll area of its own.
    QScrollArea *pageScroller = nullptr;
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
    // The close-down: the backup question or the internal backup; Cancel keeps the window open.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // None: the page bar and the cow bar cannot be hidden.
    QMenu *createPopupMenu() override;

private:
    void createPageBar();
    void createNavigator();
    void createOptionsMenu();
    void createPages();
    void connectServices();
    // What every page switch does before the new page is shown.
    void CommonPageSwitch();
    // Shows a page's frame without asking it to reopen anything (start-up).
    void showFrame(Page page);
    void stCowIDClick();
    void afterOptionsItem(OptionsItem item);
    void selectHerdInSelector(const QString &herdCode);
    void keepHerdSelection();

    std::array<PageFrame *, PageCount> frames_{};
    std::array<QAction *, OptionsItemCount> optionsActions_{};
    std::array<std::function<void()>, OptionsItemCount> optionsOpen_{};
    Page current_ = Page::Herd;
    MainServices services_;
    StartupSequence startup_;
    DatasetModel *herdListModel_ = nullptr;
    DatasetModel *cowListModel_ = nullptr;
};

extern TfrmMain *frmMain;

} // namespace qw

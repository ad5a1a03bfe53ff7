#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The rules of the main window that do not need a window: which page is which, when the window is
// in entry mode, where a key goes, which help topic belongs to the page in view, how the cow
// number and the cow list are shown, and how much the pages are scaled.
namespace qw {

// The pages in the order of their buttons (button indexes 0 to 7).
enum class MainPage { Herd, Bull, Cow, Lact, Event, Calendar, Drugs, DataTrans };
inline constexpr int MainPageCount = 8;

// What the main window knows of the page in view when it decides something.
struct PageView {
    MainPage page = MainPage::Herd;
    // The caption of the page's active tab ("Events", "Liveweight"); empty without tabs.
    QString tab;
    // The Cows page's weight sub-tab ("Add Weights", "Weight Report").
    QString subTab;
    // The page's Cow ID entry box is enabled.
    bool cowIdEnabled = false;
    // The Bulls page shows its artificial bulls (else its natural ones).
    bool artificialBulls = true;
};

// Entry mode: the Events page on its "Events" tab or the Cows page on its "Liveweight" tab. Enter
// and Esc then move the focus, and the cow keys point at the entry box.
bool InEntryMode(const PageView &view);

// Whether CowChange copies the current cow into the page in view: the Events page on "Events"
// with its Cow ID box enabled, or the Cows page on "Liveweight" with its Cow ID box enabled and
// its weight sub-tab "Add Weights".
bool CowChangeTakesCow(const PageView &view);

// Whether refreshing the page in view after a group change runs CowChange (the Events page on
// "Events", the Cows page unless it shows its weight report).
bool GroupChangeRunsCowChange(const PageView &view);

// A key as the main window previews it.
struct KeyStroke {
    enum class Key { Other, Enter, Escape, F1, F2, Left, Right };
    Key key = Key::Other;
    QChar character; // the typed character, when the key types one
    bool ctrl = false;
    bool shift = false;
};

// What the main window does with a key.
enum class KeyAction {
    PassOn,            // the focused control gets the key
    FocusNext,         // consumed: focus to the next control in tab order
    FocusPrevious,     // consumed: focus to the previous control
    AskForCowId,       // "Please type a Cow ID ..." and focus the page's Cow ID box; passed on
    CowPickerByNumber, // consumed: the cow picker by number, modal
    CowSearchByName,   // consumed: the cow search by name, modal
    CowSearch,         // consumed: the cow search titled "Cow Search", modal
    NextCow,           // consumed: next cow
    LastCow,           // consumed: last cow
    PriorCow,          // consumed: previous cow
    FirstCow,          // consumed: first cow
};
KeyAction RouteKey(const KeyStroke &stroke, const PageView &view);
// Whether the key stops at the main window.
bool Consumes(KeyAction action);

// The message shown when a cow key is pressed in entry mode.
QString TypeCowIdMessage();

// The help topic of the page in view; empty when its tab has none.
QString HelpTopic(const PageView &view);
// What the farmer knows that help by: the page's caption ("Data Transfer"), followed by the tab's
// where the topic is the tab's ("Lactation - Factory Receipts").
QString HelpTopicTitle(const PageView &view);

// How the cow-number display looks in each display mode (CowNavDisplay 0, 1, 2).
struct CowNavStyle {
    int fontSize = 18;
    bool centred = true;
};
CowNavStyle CowNavStyleFor(int mode);

// The cow list's columns in each column mode (HerdbookDisplay 0, 1, 2); Status is always shown.
// nullopt for any other mode, which changes nothing.
struct CowListLayout {
    bool cowIdShown = true;
    bool nameShown = false;
    int panelWidth = 121;
};
std::optional<CowListLayout> CowListLayoutFor(int mode);

// The factor a page is scaled by for the setting ScaleBy (percent); the Data Transfer page keeps
// its designed size.
double PageScale(MainPage page, int scaleByPercent);

// The caption of a page's button ("Herd & Groups"), and its object names.
QString PageCaption(MainPage page);
QString PageButtonName(MainPage page);
QString PageFrameName(MainPage page);

// Items of the "Help, Diary & Settings" menu, in menu order.
enum class OptionsItem {
    Help,
    Diary,
    Configuration,
    EventColours,
    FactoryPricing,
    Team,
    Herds,
    UserStatus,
    VetCheck,
    AddressBook,
    CloudBackupSettings,
    EmailSetup,
    QuickSupport,
    About,
    ColumnEditor
};
inline constexpr int OptionsItemCount = 15;
QString OptionsItemCaption(OptionsItem item);

// The remote-support launchers beside the program. They are Windows programs: elsewhere the
// menu items say that remote support is not available instead of failing to start them.
inline QString TeamViewerLauncher()
{
    return QStringLiteral("QuillowenQS.exe");
}
inline QString AnyDeskLauncher()
{
    return QStringLiteral("QuillowenAD.exe");
}
bool RemoteSupportAvailable();
// What the item of the named support tool ("TeamViewer") says where it cannot run.
QString RemoteSupportUnavailableMessage(const QString &tool);

// The help pages beside the program, and the address of one topic in them.
QString HelpFile();
QString HelpAddress(const QString &topic);
// What Help says when the desktop has nothing to show its pages with, naming the help by its
// title (HelpTopicTitle).
QString HelpNotShownMessage(const QString &title);
// How long Help shows the busy cursor at most while the desktop opens its pages.
inline constexpr int kHelpBusyMilliseconds = 10000;

} // namespace qw

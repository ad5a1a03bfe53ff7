/*
 * Decides how the main window reacts, by mapping a PageView, a key stroke or a setting to a plain
 * value that the caller then acts on. No state is kept here, so the same input gives the same
 * answer. Entry mode, key routing and help topics depend on the page together with its tab
 * caption, compared as exact text. Changing a tab's caption therefore means changing the literals
 * here as well. Captions and object names come from constant tables indexed by enum value.
 */
#include "shell/MainWindowModel.h"

#include "core/SharedGlobals.h"

#include <QDir>
#include <QUrl>

namespace qw {

namespace {

struct PageNames {
    const char *caption;
    const char *button;
    const char *frame;
};

// Row order must follow MainPage, since the enum value is the index: MainPage::Event is 4 and
// picks the "Events" row. A row left out would still compile and leave null names at the end.
constexpr std::array<PageNames, MainPageCount> kPages = {{
    {"Herd & Groups", "btnHerd", "FHerdFrame"},
    {"Bulls", "btnBull", "FBullFrame"},
    {"Cows", "btnCow", "FCowFrame"},
    {"Lactation", "btnLact", "FLactFrame"},
    {"Events", "btnEvent", "FEventFrame"},
    {"Calendar & Statistics", "btnCalendar", "FCalendarFrame"},
    {"Drugs", "btnDrugs", "FDrugsFrame"},
    {"Data Transfer", "btnDataTrans", "FDataTransFrame"},
}};

const PageNames &namesOf(MainPage page)
{
    // at() throws std::out_of_range for a value outside the table instead of reading past it.
    return kPages.at(std::size_t(page));
}

bool onTab(const PageView &view, MainPage page, const char *tab)
{
    return view.page == page && view.tab == QLatin1String(tab);
}

// One page and tab pair with the topic that HelpAddress appends as the URL fragment.
struct TabTopic {
    MainPage page;
    const char *tab;
    const char *topic;
};

// Topics of the pages whose topic follows the active tab.
constexpr TabTopic kTabTopics[] = {
    {MainPage::Bull, "Bull Team", "Bullteam"},
    {MainPage::Cow, "Cow Details", "Cowdetails"},
    {MainPage::Cow, "Pedigree", "Pedigree"},
    {MainPage::Cow, "Liveweight", "Liveweight"},
    {MainPage::Cow, "Classification", "Classification"},
    {MainPage::Lact, "Production Report", "Productionreport"},
    {MainPage::Lact, "Lactation", "Lactation2"},
    {MainPage::Lact, "Test Day Averages", "Testdayaverages"},
    {MainPage::Lact, "Factory Receipts", "Factoryreceipts"},
    {MainPage::Lact, "Season End Report", "Endofseasonreport"},
    {MainPage::Event, "Events", "Addevents"},
    {MainPage::Event, "Event Report", "Eventreports"},
    {MainPage::Calendar, "Calendar", "Eventcalendar"},
    {MainPage::Calendar, "Herd Stats", "Statistics"},
    {MainPage::Calendar, "Fertility", "Fertility"},
    {MainPage::Drugs, "Drug Stocks", "Drugstocks"},
    {MainPage::Drugs, "Withholding Report", "Withholdingreport"},
};

// Same order as OptionsItem, whose value is the index: VetCheck is 8 and gives "Vet Check".
constexpr std::array<const char *, OptionsItemCount> kOptionsCaptions = {"Help",
                                                                         "Diary",
                                                                         "Configuration",
                                                                         "Event Colours",
                                                                         "Factory Pricing",
                                                                         "Team",
                                                                         "Herds",
                                                                         "User Status",
                                                                         "Vet Check",
                                                                         "Address Book",
                                                                         "Cloud Backup Settings",
                                                                         "e-Mail Setup",
                                                                         "Quillowen QuickSupport",
                                                                         "About Quillowen",
                                                                         "Column Editor"};

} // namespace

bool InEntryMode(const PageView &view)
{
    return onTab(view, MainPage::Event, "Events") || onTab(view, MainPage::Cow, "Liveweight");
}

bool CowChangeTakesCow(const PageView &view)
{
    // A disabled Cow ID box rules out both pages, whatever tab is showing.
    if (!view.cowIdEnabled)
        return false;
    if (onTab(view, MainPage::Event, "Events"))
        return true;
    return onTab(view, MainPage::Cow, "Liveweight") && view.subTab == QLatin1String("Add Weights");
}

bool GroupChangeRunsCowChange(const PageView &view)
{
    if (onTab(view, MainPage::Event, "Events"))
        return true;
    if (view.page != MainPage::Cow)
        return false;
    // Wider than CowChangeTakesCow: on the "Cow Details" tab this is true although that function
    // gives false.
    return !(view.tab == QLatin1String("Liveweight")
             && view.subTab == QLatin1String("Weight Report"));
}

KeyAction RouteKey(const KeyStroke &stroke, const PageView &view)
{
    // Worked out once, because Enter, Esc, F1 and the asterisk all change meaning with it.
    const bool entry = InEntryMode(view);
    using Key = KeyStroke::Key;
    switch (stroke.key) {
    case Key::Enter: return entry ? KeyAction::FocusNext : KeyAction::PassOn;
    case Key::Escape: return entry ? KeyAction::FocusPrevious : KeyAction::PassOn;
    case Key::F1: return entry ? KeyAction::AskForCowId : KeyAction::CowPickerByNumber;
    case Key::F2: return KeyAction::CowSearch;
    case Key::Right:
        // Plain arrows, and Shift with an arrow, stay with the focused control; only Ctrl makes
        // them move between cows.
        if (!stroke.ctrl)
            return KeyAction::PassOn;
        return stroke.shift ? KeyAction::LastCow : KeyAction::NextCow;
    case Key::Left:
        if (!stroke.ctrl)
            return KeyAction::PassOn;
        return stroke.shift ? KeyAction::FirstCow : KeyAction::PriorCow;
    // Only strokes without a named key reach the character tests below; the other cases have
    // returned by now.
    case Key::Other: break;
    }
    // The asterisk acts exactly like F1, in entry mode and outside it.
    if (stroke.character == QLatin1Char('*'))
        return entry ? KeyAction::AskForCowId : KeyAction::CowPickerByNumber;
    if (stroke.character == QLatin1Char('`') || stroke.character == QLatin1Char('~'))
        return KeyAction::CowSearchByName;
    return KeyAction::PassOn;
}

bool Consumes(KeyAction action)
{
    // AskForCowId is let through although the window acts on it, so the focused control still
    // receives the key.
    return action != KeyAction::PassOn && action != KeyAction::AskForCowId;
}

QString TypeCowIdMessage()
{
    return QStringLiteral("Please type a Cow ID in the data entry box provided and press Enter.");
}

QString HelpTopic(const PageView &view)
{
    switch (view.page) {
    case MainPage::Herd: return QStringLiteral("Default_managment_groups");
    case MainPage::DataTrans: return QStringLiteral("Fileutilities_2");
    case MainPage::Bull:
        // The "Bulls" tab has two topics, chosen by the kind of bull shown, so it cannot be a
        // table row. Other tabs of this page, such as "Bull Team", go on to the table.
        if (view.tab == QLatin1String("Bulls"))
            return view.artificialBulls ? QStringLiteral("Bulls_artificial")
                                        : QStringLiteral("Bulls_natural");
        break;
    default: break;
    }
    for (const TabTopic &t : kTabTopics)
        if (t.page == view.page && view.tab == QLatin1String(t.tab))
            return QLatin1String(t.topic);
    // A null topic makes HelpAddress give the help file without a fragment.
    return {};
}

QString HelpTopicTitle(const PageView &view)
{
    const QString page = PageCaption(view.page);
    // A tab named like its page is not repeated: "Lactation" on the Lactation page stays
    // "Lactation", while "Factory Receipts" gives "Lactation - Factory Receipts". Herd and Data
    // Transfer have one topic for the whole page, so their tab is left out.
    const bool byTab = !view.tab.isEmpty() && view.tab != page && view.page != MainPage::Herd
                       && view.page != MainPage::DataTrans;
    return byTab ? page + QStringLiteral(" - ") + view.tab : page;
}

CowNavStyle CowNavStyleFor(int mode)
{
    switch (mode) {
    case 1: return {10, false};
    case 2: return {8, true};
    // Mode 0 and unknown modes share this style, so a bad setting still gives a usable display.
    default: return {18, true};
    }
}

std::optional<CowListLayout> CowListLayoutFor(int mode)
{
    switch (mode) {
    case 0: return CowListLayout{true, false, 121};
    case 1: return CowListLayout{true, true, 241};
    case 2: return CowListLayout{false, true, 196};
    // Unlike CowNavStyleFor, an unknown mode gets no default; the caller must test the result
    // before using it.
    default: return std::nullopt;
    }
}

double PageScale(MainPage page, int scaleByPercent)
{
    // Zero or a negative percentage counts as no scaling, so a page never gets a zero or negative
    // factor.
    if (page == MainPage::DataTrans || scaleByPercent <= 0)
        return 1.0;
    // Dividing by 100.0 keeps the fraction: 125 gives 1.25, where integer division would give 1.
    return scaleByPercent / 100.0;
}

QString PageCaption(MainPage page)
{
    return QString::fromLatin1(namesOf(page).caption);
}

QString PageButtonName(MainPage page)
{
    return QString::fromLatin1(namesOf(page).button);
}

QString PageFrameName(MainPage page)
{
    return QString::fromLatin1(namesOf(page).frame);
}

QString OptionsItemCaption(OptionsItem item)
{
    return QString::fromLatin1(kOptionsCaptions.at(std::size_t(item)));
}

bool RemoteSupportAvailable()
{
#if defined(Q_OS_WIN)
    // Settled when the program is built, not by looking for the launchers.
    return true;
#else
    return false;
#endif
}

QString RemoteSupportUnavailableMessage(const QString &tool)
{
    return QStringLiteral("Remote support through %1 is not available on this system.\r\r"
                          "Please telephone or e-mail Quillowen Support instead.")
        .arg(tool);
}

QString HelpFile()
{
    return programFile(QStringLiteral("Help/Quillowen.html"));
}

QString HelpAddress(const QString &topic)
{
    QUrl url = QUrl::fromLocalFile(HelpFile());
    // An empty string that is not null would otherwise leave a bare "#" at the end of the address.
    if (!topic.isEmpty())
        url.setFragment(topic);
    return url.toString();
}

QString HelpNotShownMessage(const QString &title)
{
    // Both values go into one arg() call, so a "%2" inside the title would not be taken for the
    // path's placeholder.
    return QStringLiteral("The help on %1 could not be opened: no web browser was found to show "
                          "it.\rThe help is the file %2.")
        .arg(title, QDir::toNativeSeparators(HelpFile()));
}

} // namespace qw

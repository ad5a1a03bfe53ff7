#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace qw {

class Tdm;
namespace db {
class Dataset;
}

// What the pages and the data core ask of the main window, and the state every page reads: the
// current herd (the herd selector's text), the current group (the group selector's text) and the
// current cow (the current row of the data module's qCow, the current group's cows in the
// current herd). The main window shows this state and forwards the farmer's choices here; it
// holds no rules of its own.
//
// Work that belongs to pages built elsewhere (the Herd & Groups page's cow list and group editor,
// the Events page's report list, the page in view's refresh) and to the herd transactions is
// reached through the hooks below; a hook left empty does nothing, except where a built-in
// default is named.
class MainServices : public QObject {
    Q_OBJECT

public:
    explicit MainServices(Tdm &dataModule, QObject *parent = nullptr);
    ~MainServices() override;

    // --- state ---
    const QString &CurrentHerd() const { return herd_; }
    const QString &CurrentGroup() const { return group_; }
    // The group selector's items, in the stored order of the groups.
    const QStringList &GroupItems() const { return groupItems_; }
    // The cow-count panel: the cow list's rows after the last herd or group change.
    int GroupCount() const { return groupCount_; }
    // The current cow is this dataset's current row.
    db::Dataset &CurrentCow() const;

    // --- herds ---
    // Opens the herd list and selects its first herd.
    void OpenHerdList();
    // Makes a herd of the herd list the selected one (letter case ignored); false, and nothing
    // changed, when the list lacks it. The cow list follows at the next GroupChange.
    bool SetHerd(const QString &herdCode);
    // The farmer's choice of another herd: the reproduction work tables are emptied, the cow
    // list of the current group is rebuilt for the herd, the page in view refreshed, and the
    // group totals marked for a recount.
    void HerdSwitch(const QString &herdCode);
    // When no herd of the herd list is current (a farm that had none until an import brought
    // some, or whose herd went), switches to the list's first herd as the farmer picking it would;
    // true when it did.
    bool SelectFirstHerdWhenNone();

    // --- groups ---
    // Selects a group in the group selector without applying it; false when it is not an item.
    bool SelectGroup(const QString &groupName);
    // The farmer's choice of a group: selected, then applied (GroupChange).
    void GroupSelected(const QString &groupName);
    // Keeps table Groups in step with the group files (a file added by hand becomes a group, a
    // group whose file is gone is removed), then SetGroupOrder.
    void FillGroup();
    // Renumbers GroupOrder 1, 2, 3 ... in list order and refills the group selector. The group
    // selected stays selected while it is an item.
    void SetGroupOrder();
    // Selects the start-up group: StartupGroup of the settings, else "All Animals Currently In
    // Herd".
    void SetGroup();
    // Applies the selected group: its cow list in the current herd, then the page in view.
    void GroupChange();
    // The built-in cow list of the current group (the Herd & Groups page's SetCowListSQL without
    // a report): the group file's query restricted to the current herd, opened into qCow. A
    // statement that does not open shows the invalid-group message and leaves qCow closed. The
    // rows go in cow number order.
    void ApplyGroupQuery();
    // Shows the cow list's row count in the cow-count panel.
    void ShowGroupCount();

    // --- cows ---
    // Makes current the cow whose searchField equals searchId in herd herdCode, switching the
    // herd and, when she is outside the current group, to "All Animals Ever In Herd". A cow found
    // nowhere leaves the previous cow and group current. Ends with EnableControls, so it also ends
    // a DisableControls its caller began.
    bool LocateCow(const QString &herdCode, const QString &searchField, const QString &searchId);
    // Copies the current cow into the entry page in view; true when it did.
    bool CowChange();
    enum class CowMove { First, Prior, Next, Last };
    // Cow navigation: moves in the cow list, then CowChange. With suspend, the main datasets'
    // controls are disabled during the move (the Ctrl+arrow keys).
    void MoveCow(CowMove move, bool suspend = false);

    // --- other services ---
    // The saved event reports: the names of <data folder>/Reports/*.rpt without the two
    // templates, given to the Events page's report list.
    QStringList FillReports();
    // What ChangeDrug does when another stocked drug already has the new number.
    enum class DrugClash {
        Refuse, // a message, and nothing moves (the farmer's correction of a drug number)
        Merge,  // the drug becomes that one (the drug-list update's renumbering)
    };
    // Gives a drug another ProductID in every table that refers to it, whole or not at all; false
    // when refused. Merging moves the drug's purchases, treatments and withholding onto the drug
    // that has the number, adds its stock on hand to that drug's and removes its own row.
    bool ChangeDrug(int oldId, int newId, DrugClash clash = DrugClash::Refuse);
    // Recalculates the vet-check reminder of every cow in milk, then the no-visible-oestrus and
    // pregnancy-test reminders of all cows (one transaction).
    void CalcVetCheck();
    // Closes the data module's datasets that the pages open (every page switch); the herd list,
    // the cow list and the group list stay open.
    void ClosePageDatasets();
    // Suspends or resumes the controls of the main datasets; every disable needs its enable.
    void DisableControls();
    void EnableControls();

    // Work done by pages built elsewhere and by the herd transactions.
    struct Hooks {
        // Herd & Groups page: the current group's cow list into qCow (createReport false) or
        // into table Report; default (false only): ApplyGroupQuery.
        std::function<void(bool createReport)> SetCowListSQL;
        // Herd & Groups page: the group's cow list with its layout and the count; default:
        // SetCowListSQL(false), the rows sorted by the group's column layout (Groups\<group>.ini),
        // and ShowGroupCount.
        std::function<void()> DisplayCowListReport;
        // Herd & Groups page: reload the group editor and the column list when they show.
        std::function<void()> HerdPageGroupChanged;
        // A cow grid laid out with a group's column layout (when the locator changed group).
        std::function<void(const QString &groupName)> LoadGroupLayout;
        // The page in view: before the cow list is rebuilt for another herd, after that, and
        // after a group change.
        std::function<void()> BeforeHerdRefresh;
        std::function<void()> RefreshAfterHerdChange;
        std::function<void()> RefreshAfterGroupChange;
        // The entry page in view takes the current cow; true when it did.
        std::function<bool()> CowChange;
        // The Events page's list of saved event reports.
        std::function<void(const QStringList &reports)> ShowEventReports;
    } hooks;

signals:
    void herdSelected(const QString &herdCode);
    void groupItemsChanged(const QStringList &items);
    void groupSelected(const QString &groupName);
    void groupCountChanged(int count);

private:
    // The datasets whose controls DisableControls and EnableControls suspend, in that order.
    std::array<db::Dataset *, 8> mainDatasets() const;
    void setCowListSQL();
    void displayCowListReport();
    // Applies the named group's cow list when the group list holds it.
    bool applyGroup(const QString &groupName);
    void setGroupText(const QString &groupName);

    Tdm &dm_;
    QString herd_;
    QString group_;
    QStringList groupItems_;
    int groupCount_ = 0;
};

// The main window's services, set while the main window lives.
extern MainServices *mainServices;

} // namespace qw

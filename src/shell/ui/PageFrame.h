#pragma once

#include <QFrame>
#include <vector>

namespace qw {

namespace db {
class Dataset;
}

// One of the eight pages of the main window, and what the main window calls on it. The main
// window shows one page at a time; every operation has a default that does nothing, so a page
// implements only what it has.
class PageFrame : public QFrame {
    Q_OBJECT
public:
    explicit PageFrame(QWidget *parent = nullptr);

    // --- start-up ---
    // Sets the page's controls to their defaults (dates, selectors, lists), once at start-up.
    virtual void SetDefaults() {}

    // --- page switch ---
    // Before any page switch: the Events page saves or discards a changed event report.
    virtual void BeforePageSwitch() {}
    // The page's own tables and queries. Every page switch closes them (the page reopens what it
    // shows); the diagnostics window lists them. None by default.
    virtual std::vector<db::Dataset *> datasets() const { return {}; }
    void CloseDatasets();
    // Reopens what the page shows.
    virtual void ChangePage() {}
    // Called after the page was shown by its button: ChangePage unless the page does something
    // else there (the Herd & Groups page recounts its groups, Data Transfer needs nothing).
    virtual void pageShown() { ChangePage(); }

    // --- herd and group changes, on the page in view ---
    // Before the cow list is rebuilt for another herd (the Lactation page closes its lactation
    // datasets).
    virtual void HerdChanging() {}
    // After the herd changed: rerun what the page shows for the herd.
    virtual void HerdChanged() {}
    // After the group changed: rerun the page's report.
    virtual void GroupChanged() {}

    // --- what the main window asks of the page in view ---
    // The caption of the active tab ("Events", "Liveweight"), empty for a page without tabs.
    virtual QString ActiveTab() const { return {}; }
    // The Cows page's weight sub-tab ("Add Weights", "Weight Report").
    virtual QString ActiveSubTab() const { return {}; }
    // The Bulls page shows artificial bulls (else natural ones).
    virtual bool ArtificialBullsShown() const { return true; }
    // The entry page's Cow ID box: enabled, takes a cow (Cow ID, name, status), takes the focus.
    virtual bool CowIdEnabled() const { return false; }
    virtual void PutCow(const QString &cowId, const QString &name, const QString &status)
    {
        Q_UNUSED(cowId)
        Q_UNUSED(name)
        Q_UNUSED(status)
    }
    virtual void FocusCowId() {}

    // Scales the page's fonts, and with them its layout, by factor (1.0 the designed size).
    void ScaleBy(double factor);
    double scale() const { return scale_; }

protected:
    // The wait cursor over the whole program while the page works. Asking again for the state
    // already shown changes nothing, so the cursor is pushed and restored once each.
    void showBusy(bool busy);

private:
    double scale_ = 1.0;
    bool busy_ = false;
};

} // namespace qw

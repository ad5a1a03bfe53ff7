#pragma once

#include "events/EventPorts.h"
#include "shell/ui/PageFrame.h"

#include <QHash>
#include <QList>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qw {

class CowEventList;
class EventReportTab;
class DatasetModel;
class DateEntry;
class EventPresenter;
class LookupCombo;
class MainWindowHost;
namespace db {
class Dataset;
}

// The Events page: the event-code tree, the entry panel and the cow's event list on the
// "Events" tab, and the "Event Report" tab. The rules of entry live in EventPresenter; the page
// shows its entry and forwards what the farmer does.
class TfraEvent : public PageFrame, public EventView {
    Q_OBJECT
public:
    // Without ports the page works with the main window and the long-lived dialogs.
    explicit TfraEvent(QWidget *parent = nullptr);
    TfraEvent(EventDialogs *dialogs, EventHost *host, QWidget *parent = nullptr);
    ~TfraEvent() override;

    EventPresenter &presenter() { return *presenter_; }

    // --- the page ---
    void SetDefaults() override;
    void ChangePage() override;
    std::vector<db::Dataset *> datasets() const override;
    QString ActiveTab() const override;
    void BeforePageSwitch() override;
    void HerdChanged() override;
    void GroupChanged() override;
    bool CowIdEnabled() const override;
    void PutCow(const QString &cowId, const QString &name, const QString &status) override;
    void FocusCowId() override;

    // --- what other windows call ---
    // Single-cow entry (on) or group entry (off); the cow-list picker calls it.
    void CowDetailsONOFF(bool on);
    void WeeksOnOff(bool on);
    // The next free cow or bull number of the current herd (the cow card and cow editor).
    QString CheckID(const QString &cowBull, const QString &lastId) const;

    // --- EventView ---
    void ShowEntry() override;
    void ShowTree() override;
    void FocusField(EntryField field) override;
    void SelectCowIdText() override;
    bool PageVisible() const override;
    void RefreshCowEvents() override;
    void SetBusy(bool busy) override;

    // The box of an entry field, and the field of a box (Other for none).
    QWidget *widgetOf(EntryField field) const;
    EntryField fieldOf(const QWidget *widget) const;
    // Where a focus move towards a widget goes, as the entry rules see it.
    EntryField targetOf(const QWidget *widget) const;

    QTabWidget *pcEvent = nullptr;
    QTreeWidget *tvEventList = nullptr;
    QLineEdit *edtCowID = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtStatus = nullptr;
    DateEntry *deDate = nullptr;
    QLineEdit *edtEvent = nullptr;
    LookupCombo *dblcDisease = nullptr;
    LookupCombo *dblcDrug = nullptr;
    QLineEdit *edtDrugAmount = nullptr;
    QLabel *lblDrugMeasure = nullptr;
    QRadioButton *rbAM = nullptr;
    QRadioButton *rbPM = nullptr;
    LookupCombo *dblcTreatedBy = nullptr;
    LookupCombo *dblcSire = nullptr;
    LookupCombo *dblcSex = nullptr;
    LookupCombo *dblcFate = nullptr;
    LookupCombo *dblcSize = nullptr;
    QLineEdit *edtCalfID = nullptr;
    QLineEdit *edtCalfID2 = nullptr;
    QLineEdit *edtWeeks = nullptr;
    QLabel *lblMatingDate = nullptr;
    LookupCombo *dblcTechnician = nullptr;
    LookupCombo *dblcTransferHerd = nullptr;
    QLineEdit *edtCondition = nullptr;
    LookupCombo *dblcVetCheck = nullptr;
    QLineEdit *edtNotes = nullptr;
    QPushButton *btnGroupEntry = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnDelete = nullptr;
    EventReportTab *reportTab = nullptr;
    CowEventList *cowEvents = nullptr;
    // The grid of the cow's event list.
    QTableView *dbgEvents = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void bindBoxes();
    void reopenLookups();
    void focusChanged(QWidget *old, QWidget *now);
    bool codeKey(QKeyEvent *key);
    bool filterKey(QObject *watched, QKeyEvent *key);
    void btnGroupEntryClick();
    // The "Event Report" tab shown: its lists filled, the report run.
    void showReportTab();
    void btnDeleteClick();
    // The event list's hidden corrections (right click, Ctrl+Shift click, Ctrl+Shift+M and S).
    bool eventListEvent(QEvent *event);
    // The ID of the event selected in the list, or of the row at a point of its viewport; 0 for
    // none.
    qint64 selectedEventId() const;
    qint64 eventIdAt(const QPoint &point) const;
    // Runs a handler of the entry, with its focus moves not counted as the farmer leaving a box.
    void handle(const std::function<void()> &handler);

    std::unique_ptr<EventDialogs> ownDialogs_;
    std::unique_ptr<MainWindowHost> ownHost_;
    std::unique_ptr<EventPresenter> presenter_;
    std::unique_ptr<db::Dataset> qSex_, qFate_, qSize_, qHerds_;
    QHash<const QWidget *, EntryField> fields_;
    QList<QTreeWidgetItem *> treeItems_;
    QStringList treeTexts_;
    int handling_ = 0;
    int shownTab_ = 0;
};

} // namespace qw

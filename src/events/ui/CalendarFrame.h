/*
 * Ties a page widget to the presenter it owns and answers on two sides: the PageFrame overrides
 * serve the page as a whole, and the CalendarView overrides are the calls through which results
 * are shown. The child widgets are public pointers grouped by tab. They all start null, so they
 * can be used only after construction has set them. PageFrame stands first among the bases because
 * Qt's moc needs the QObject base in that place.
 */
#pragma once

#include "events/calendar/CalendarPorts.h"
#include "shell/ui/PageFrame.h"

#include <array>
#include <memory>

// Names are enough here because the header holds only pointers to these classes; a source file
// that calls into one must include its real header.
class QCheckBox;
class QComboBox;
namespace qw {
class DateEntry;
}
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace qw {

class CalendarPresenter;
class ListReportPanel;
class PageHost;

// The Calendar & Statistics page: the calendar of due dates with its list, herd statistics,
// fertility lists and the reproduction statistics (a tab shown or hidden by a right click on
// the tab row). The logic lives in CalendarPresenter; the page shows its state.
class TfraCalendar : public PageFrame, public CalendarView {
    Q_OBJECT
public:
    explicit TfraCalendar(QWidget *parent = nullptr);
    TfraCalendar(PageHost *host, QWidget *parent);
    // Defined out of line because PageHost and CalendarPresenter are only forward declared here,
    // and unique_ptr needs the complete type to delete its object. Defaulting it in the header
    // would break sources that see only these declarations.
    ~TfraCalendar() override;

    // Dereferences without a check, so it is valid only once presenter_ has been set.
    CalendarPresenter &presenter() { return *presenter_; }

    // --- the page ---
    void SetDefaults() override;
    void ChangePage() override;
    void HerdChanged() override;
    // The vector holds plain pointers, so dropping it frees no dataset.
    std::vector<db::Dataset *> datasets() const override;
    QString ActiveTab() const override;
    // Shows or hides the "Reproduction Stats" tab (the right click on the tab row).
    void ToggleReproTab();

    // --- CalendarView ---
    void ShowCalendarGrid() override;
    void ShowDueList() override;
    void ShowHerdStats() override;
    void ShowFertilityList() override;
    void ShowReproStats() override;
    // The size travels by non-const reference, so the caller must pass a named QSize; a temporary
    // will not bind.
    QByteArray CalendarPicture(QSize &size) override;
    void SetBusy(bool busy) override;

    QTabWidget *pcCalendar = nullptr;
    // "Calendar"
    QComboBox *cmbDisplay = nullptr;
    QComboBox *cmbYear = nullptr;
    qw::DateEntry *deCDStart = nullptr;
    qw::DateEntry *deCDEnd = nullptr;
    QTableWidget *sgCalvingDry = nullptr;
    QStackedWidget *dueLists = nullptr;
    // The length is part of the type, and the braces set all three entries to null.
    std::array<ListReportPanel *, 3> dbgRptCalveDry{};
    // "Herd Stats"
    QComboBox *cmbStart = nullptr;
    QComboBox *cmbEnd = nullptr;
    QPushButton *btnGenerateStats = nullptr;
    QPushButton *btnPrintStats = nullptr;
    ListReportPanel *dbgHerdStats = nullptr;
    QLineEdit *edtMonths = nullptr, *edtCalvings = nullptr, *edtDryOffs = nullptr,
              *edtSoldDied = nullptr, *edtFemale = nullptr, *edtFemalePercent = nullptr,
              *edtMale = nullptr, *edtMalePercent = nullptr, *edtTwins = nullptr;
    // "Fertility"
    QPushButton *btnHigh = nullptr;
    QPushButton *btnLow = nullptr;
    qw::DateEntry *deMSD = nullptr;
    QComboBox *cmbMinDays = nullptr;
    QWidget *pnlHigh = nullptr;
    QWidget *pnlLow = nullptr;
    QComboBox *cmbMinAge = nullptr, *cmbMaxAge = nullptr, *cmbLastSeason = nullptr,
              *cmbPrevSeason = nullptr, *cmbFertility = nullptr;
    QCheckBox *ckbInduced = nullptr;
    QCheckBox *ckbTreated = nullptr;
    QComboBox *cmbLowMinAge = nullptr, *cmbLowMinLast = nullptr, *cmbLowMinPrev = nullptr,
              *cmbLowMaxFert = nullptr;
    QPushButton *btnGenerateFertility = nullptr;
    QStackedWidget *fertilityLists = nullptr;
    std::array<ListReportPanel *, 2> dbgFertility{};
    // "Reproduction Stats"
    QWidget *tsReproStats = nullptr;
    qw::DateEntry *deReproStart = nullptr;
    qw::DateEntry *deReproEnd = nullptr;
    QPushButton *btnRunAnalysis = nullptr;
    QTabWidget *pcRepro = nullptr;
    QComboBox *cmbReportType = nullptr;
    QStackedWidget *reproReports = nullptr;
    std::array<ListReportPanel *, 2> dbgReproStats{};
    QLineEdit *edtTotalCows = nullptr, *edtCowsJoined = nullptr, *edtMatingStart = nullptr,
              *edtArtificial = nullptr, *edtNatural = nullptr, *edtJoinings = nullptr,
              *edtFirst = nullptr, *edtFirstPercent = nullptr, *edtSecond = nullptr,
              *edtSecondPercent = nullptr, *edtLater = nullptr, *edtLaterPercent = nullptr;
    ListReportPanel *dbgSireStats = nullptr;
    ListReportPanel *dbgTechStats = nullptr;
    QLineEdit *edtBullsListed = nullptr, *edtSireJoinings = nullptr, *edtSireHeld = nullptr,
              *edtSireConception = nullptr;
    QLineEdit *edtTechsListed = nullptr, *edtTechJoinings = nullptr, *edtTechHeld = nullptr,
              *edtTechConception = nullptr;

protected:
    // Qt calls this only for objects that had this page installed as their filter. Returning true
    // stops the event there; returning false lets the watched object handle it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildCalendarTab();
    QWidget *buildHerdStatsTab();
    QWidget *buildFertilityTab();
    QWidget *buildReproTab();
    void readCriteria();
    void showCriteria();
    ListReportPanel *dueList() const;
    // A click on a list's row makes its cow current.
    void locateCow(db::Dataset &list);

    // Members are destroyed in reverse order, so presenter_ goes before ownHost_ and an owned host
    // outlives the presenter. host_ is a plain pointer that deletes nothing, so a host held only
    // there must be kept alive elsewhere.
    std::unique_ptr<PageHost> ownHost_;
    PageHost *host_ = nullptr;
    std::unique_ptr<CalendarPresenter> presenter_;
    bool loading_ = false;
};

} // namespace qw

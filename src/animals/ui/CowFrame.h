#pragma once

#include "animals/cow/CowPorts.h"
#include "shell/ui/PageFrame.h"

#include <QPixmap>
#include <functional>
#include <memory>

namespace qw {
class DateEntry;
}
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QToolButton;

namespace qw {

class ChartView;
class CowClassView;
class ListReportPanel;
class CowPedigreeView;
class CowPresenter;
class FieldBinder;
class LookupCombo;

// The Cows page: the cow card of the current cow with her details, pedigree, liveweights and
// classification. The card's rules live in CowPresenter and CowCard; the page shows the data
// module's cow and forwards what the farmer does.
class TfraCow : public PageFrame, public CowView {
    Q_OBJECT
public:
    explicit TfraCow(QWidget *parent = nullptr);
    TfraCow(CowDialogs *dialogs, CowHost *host, QWidget *parent = nullptr);
    ~TfraCow() override;

    CowPresenter &presenter() { return *presenter_; }

    // --- the page ---
    void ChangePage() override;
    std::vector<db::Dataset *> datasets() const override;
    QString ActiveTab() const override;
    QString ActiveSubTab() const override;
    bool CowIdEnabled() const override;
    void PutCow(const QString &cowId, const QString &name, const QString &status) override;
    void FocusCowId() override;
    void HerdChanged() override;
    void GroupChanged() override;

    // Fits the loaded picture into its panel.
    void ScaleImage();
    // The weight report of the current group and herd (the main window calls it too).
    void DisplayWeightReport();
    // The weighing report's date boxes into the page; false while one holds a text that is no
    // date.
    bool readWeightDates();

    // --- CowView ---
    void ShowCowHerd() override;
    void ShowWeights() override;
    void SetBusy(bool busy) override;

    QTabWidget *pcCow = nullptr;     // "Cow Details", "Pedigree", "Liveweight", "Classification"
    QTabWidget *pcDetails = nullptr; // "Statistics", "Daughters", "ABV / Work", "Image"
    QLineEdit *edtCowID = nullptr;
    QLineEdit *edtNationalID = nullptr;
    LookupCombo *dblcHerdCode = nullptr;
    LookupCombo *dblcUserStatus = nullptr;
    QToolButton *btnClearUserStatus = nullptr;
    QLineEdit *edtNLISRF = nullptr;
    QLineEdit *edtCalvingDate = nullptr;
    QLineEdit *edtDryOffDate = nullptr;
    QLineEdit *edtTerminationDate = nullptr;
    QLabel *pnlStatus = nullptr;
    QPlainTextEdit *memNotes = nullptr;
    QPushButton *btnAddCow = nullptr;
    QPushButton *btnEditCow = nullptr;
    QPushButton *btnDeleteCow = nullptr;
    QPushButton *btnEditWork = nullptr;
    QTableView *dbgDaughters = nullptr;
    QLabel *lblDaughters = nullptr;
    QLabel *pnlImage = nullptr; // "Cow Image"
    QLabel *imgCow = nullptr;
    QPushButton *btnAddImage = nullptr;
    QPushButton *btnClearImage = nullptr;
    CowPedigreeView *pedigree = nullptr;
    CowClassView *classification = nullptr;

    // --- Liveweight ---
    QPushButton *btnAddWeights = nullptr;
    QPushButton *btnWeightReport = nullptr;
    QStackedWidget *pcWeights = nullptr;
    QLineEdit *edtWCowID = nullptr;
    QLineEdit *edtWCowID2 = nullptr;
    QLineEdit *edtWName = nullptr;
    QLineEdit *edtWStatus = nullptr;
    qw::DateEntry *deWDate = nullptr;
    QLineEdit *edtWAge = nullptr;
    QLineEdit *edtWeight = nullptr;
    QPushButton *btnWSave = nullptr;
    QPushButton *btnWDelete = nullptr;
    QToolButton *btnWPrint = nullptr;
    QTableView *dbgLiveweight = nullptr;
    QLabel *lblCowAvgGain = nullptr;
    ListReportPanel *weightReport = nullptr; // the "Weight Report" list
    qw::DateEntry *deWStart = nullptr;
    qw::DateEntry *deWEnd = nullptr;
    QLabel *lblReportAvgGain = nullptr;
    ChartView *chtWeight = nullptr; // "Weight Vs Target"
    QPushButton *btnPrintGraph = nullptr;
    // Draws the targets and, by the sub-page, the cow's weighings or the average curve.
    void RefreshWeightChart();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    QWidget *buildDetails();
    QGroupBox *buildIdentityPanel(QWidget *page, QList<QLineEdit *> &damBoxes);
    void buildNotesAndCardButtons(QWidget *page);
    QWidget *buildStatisticsSub(QList<QLineEdit *> &donorBoxes);
    QWidget *buildDaughtersSub();
    QWidget *buildAbvWorkSub();
    QGroupBox *buildWorkabilitiesGroup(QWidget *parent);
    QWidget *buildImageSub();
    void connectCardBoxes(const QList<QLineEdit *> &locatingBoxes);
    QWidget *buildWeights();
    void detailsSubChanged();
    void cowScrolled();
    void loadImage();
    void addCow();
    void editCow();
    void deleteCow();
    void editAward();
    void addImage();
    void notesEdited();
    void saveWeight();
    void deleteWeight();
    void leaveWeightCowId();
    void leaveWeightDate();
    void showWeightSub(bool report);
    bool correction(QObject *watched, QEvent *event);

    std::unique_ptr<CowHost> ownHost_;
    std::unique_ptr<CowDialogs> ownDialogs_;
    CowHost *host_ = nullptr;
    CowDialogs *dialogs_ = nullptr;
    std::unique_ptr<CowPresenter> presenter_;
    FieldBinder *binder_ = nullptr;
    QPixmap picture_;
    QLineEdit *damHerdBox_ = nullptr;
    bool showingNotes_ = false;
};

} // namespace qw

#pragma once

#include "animals/bulls/BullList.h"
#include "animals/bulls/BullTeam.h"
#include "animals/ui/BullEditorsUi.h"
#include "shell/ui/PageFrame.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QToolButton;

namespace qw {

class DatasetModel;
class ListReportPanel;
class LookupCombo;
class PageHost;

// The Bulls page: the artificial and natural bulls with a bull's details, daughters and
// pedigree; the bull team with its calvings due, inbreeding, semen and daughters; each cow's
// preferred sires. The logic lives in animals/bulls (BullList, BullTeam, BullEditors).
class TfraBull : public PageFrame {
    Q_OBJECT
public:
    explicit TfraBull(QWidget *parent = nullptr);
    TfraBull(PageHost *host, QWidget *parent);
    ~TfraBull() override;

    void ChangePage() override;
    void HerdChanged() override;
    void GroupChanged() override;
    std::vector<db::Dataset *> datasets() const override;
    QString ActiveTab() const override;
    bool ArtificialBullsShown() const override;

    void DisplayBullReport();
    void DisplayPreferredSiresReport();
    void ChangeType();
    // The search and detail boxes of the kind of bull whose button is down.
    void showKind();
    void SetAncestor();
    void SemenTotals(bool update);

    // The bull search of the editors' Search buttons (the picker the dialogs use).
    BullPicker picker;

    std::unique_ptr<BullList> bulls;
    std::unique_ptr<BullTeam> team;

    QTabWidget *pcBull = nullptr;
    // "Bulls"
    QPushButton *btnArtificial = nullptr;
    QPushButton *btnNatural = nullptr;
    QLineEdit *edtText = nullptr;
    QComboBox *cmbSearch = nullptr;
    LookupCombo *dblcBreed = nullptr;
    QLabel *lblActive = nullptr;
    QComboBox *cmbActive = nullptr;
    QStackedWidget *lists = nullptr;
    ListReportPanel *artificialPanel = nullptr;
    ListReportPanel *naturalPanel = nullptr;
    QTableView *dbgBullSearch = nullptr; // the grid shown of the two panels
    QWidget *pnlNatural = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnAddToTeam = nullptr;
    QMap<QString, QLineEdit *> details; // by caption
    QTabWidget *pcDetails = nullptr;
    QTableView *dbgDaughters = nullptr;
    QLineEdit *edtDaughtersListed = nullptr;
    QLabel *lblPedigree[8] = {};
    // "Bull Team"
    QTableView *dbgBullTeam = nullptr;
    QPushButton *btnTeamEdit = nullptr;
    QPushButton *btnTeamRemove = nullptr;
    QPushButton *btnRemoveUnused = nullptr;
    QPushButton *btnPrintTeam = nullptr;
    QTabWidget *pcMatingInbreed = nullptr;
    QTableView *dbgCalvingsDue = nullptr;
    QLineEdit *edtCalvingsDue = nullptr;
    QTableView *dbgInBreed = nullptr;
    QLineEdit *edtCowsListed = nullptr;
    QLabel *pnlB[16] = {};
    QLabel *pnlC[16] = {};
    QLabel *pnlProgeny = nullptr;
    QLabel *lblAncestor = nullptr;
    QToolButton *btnPrintInbreeding = nullptr;
    QTableView *dbgSemen = nullptr;
    QPushButton *btnSemenAdd = nullptr;
    QPushButton *btnSemenEdit = nullptr;
    QPushButton *btnSemenDelete = nullptr;
    QLabel *lblQtyPurchased = nullptr;
    QLabel *lblTotalCost = nullptr;
    QLabel *lblCostPerStraw = nullptr;
    QLabel *lblStrawsUsed = nullptr;
    QTableView *dbgTeamDaughters = nullptr;
    QLineEdit *edtTeamDaughters = nullptr;
    // "Preferred Sires"
    ListReportPanel *preferredPanel = nullptr;
    QCheckBox *cbPreferredOnly = nullptr;
    QPushButton *btnPSEdit = nullptr;
    QPushButton *btnPSRemove = nullptr;
    QPushButton *btnPSRemoveAll = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildBullsTab();
    QWidget *buildTeamTab();
    void connectTeamList();
    QWidget *buildCalvingsDueSub();
    QWidget *buildInbreedingSub();
    QGridLayout *buildInbreedingDiagram();
    QWidget *buildSemenSub();
    QWidget *buildTeamDaughtersSub();
    QWidget *buildPreferredTab();
    void showBull();
    void rowChosen();
    void DaughtersPedigreeChange();
    void SubTabChanged();
    void addBull();
    void editBull();
    void addToTeam();
    void editTeam();
    void editSemen(bool adding);
    void editPreferredSires();
    void reshowBull(const QString &nationalId);
    void showCounts();
    PageHost &host() const { return *host_; }

    std::unique_ptr<PageHost> ownHost_;
    PageHost *host_ = nullptr;
};

} // namespace qw

#pragma once

#include "core/settings/ProgramOptions.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace qw {

// What the configuration dialog reaches of the main window and of windows built elsewhere.
struct OptionsDialogHooks {
    OptionsSaveHooks save;
    std::function<void()> calcVetCheck;    // every cow's vet-check reminder
    std::function<void()> refreshHerdList; // the data module's herd list, back on the herd shown
    std::function<void()> endProgram;      // a new data folder or cleared data: the run ends
    QString currentHerd;
    QStringList groups;  // the startup-group list, in selector order
    QStringList centres; // the herd-test centres of the address book
    // The SQL console ("Special Updates && Reporting"), built with the other consoles.
    static std::function<void(QWidget *parent)> OpenSqlConsole;
};

// "Quillowen Configuration": the periods, reminders, display modes, start-up choices and data
// folder, the last upload to each herd's test centre, and the maintenance jobs ("Clear All
// Data" and the "Special Updates" menu).
class TfrmOptions : public QDialog {
    Q_OBJECT

public:
    TfrmOptions(OptionsDialogHooks hooks, QWidget *parent = nullptr);

    // The "Special Updates" menu; the risky entries are hidden until the right button is pressed
    // on its button.
    QMenu *specialUpdatesMenu() const { return specialMenu_; }
    QToolButton *specialUpdatesButton() const { return btnSpecial_; }
    void revealRiskyEntries();
    // Runs Save: true when the settings were written and the dialog closed.
    bool Save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    ProgramOptions fromBoxes() const;
    void herdChosen();
    void centreChosen();
    void changeUploadDate();
    void clearAllData();
    void buildSpecialMenu();
    // Runs a maintenance job under the hourglass; its message only when it ended well.
    void job(const std::function<void()> &work, const QString &doneMessage = {});

    OptionsDialogHooks hooks_;
    OptionsChanges changes_;
    QLineEdit *edGestation_, *edDaysDry_, *edDaysLead_, *edYearling_, *edHeifer_, *edDryAge_;
    QLineEdit *edBackupUses_, *edNvo_, *edRepeatNvo_, *edPtDue_, *edLowCC_, *edHighCC_;
    QLineEdit *edLowInd_, *edMedInd_, *edHighInd_, *edFarmId_, *edDataFolder_;
    QComboBox *cbStartupGroup_, *cbStartupHerd_, *cbCowNav_, *cbHerdbook_, *cbScaleBy_;
    QComboBox *cbWorkability_, *cbEventCow_, *cbUploadHerd_, *cbCentre_;
    QCheckBox *chkDuplicateNames_, *chkUseDpcPi_, *chkVetCheck_, *chkHelp_, *chkDiary_;
    QLabel *pnlLastUpload_;
    QToolButton *btnSpecial_;
    QMenu *specialMenu_;
    bool filling_ = false;
};

} // namespace qw

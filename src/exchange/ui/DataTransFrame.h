#pragma once

#include "shell/ui/PageFrame.h"

#include <QString>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class QToolButton;

namespace qw {

class DataTransfer;
class PageHost;
class Progress;

// The Data Transfer page: backups, imports, downloads and uploads in seven groups of large
// buttons. The work is DataTransfer's; operations of other windows come from
// DataTransPageHooks, and a button whose operation is missing stays disabled.
class TfraDataTrans : public PageFrame {
    Q_OBJECT
public:
    explicit TfraDataTrans(QWidget *parent = nullptr);
    // Tests: another host and progress window.
    TfraDataTrans(PageHost *host, Progress *progress, QWidget *parent);
    ~TfraDataTrans() override;

    // Needs nothing when shown but the buttons' state.
    void pageShown() override { UpdateButtons(); }
    // The reminder to send a copy of the farm's data to the maker, after the splash window.
    void CheckLastFerrowickUpload();
    // The save dialog and backup archive of the main window's close; false when cancelled.
    bool BackupFile();
    // Enables each button and menu item whose operation is there.
    void UpdateButtons();

    DataTransfer &logic() { return *logic_; }

    // " Data Security "
    QToolButton *btnBackup = nullptr;
    QToolButton *btnRestore = nullptr;
    QToolButton *btnCloudBackup = nullptr;
    QAction *actDatabaseLarge = nullptr;
    QAction *actDataOnly = nullptr;
    // " Data Import "
    QToolButton *btnImportCowData = nullptr;
    QAction *actImportInternetBackup = nullptr;
    QToolButton *btnImportBullData = nullptr;
    QToolButton *btnUpdateDrugList = nullptr;
    // " Data Export "
    QToolButton *btnExportDIF = nullptr;
    QCheckBox *chkExportInternalIDs = nullptr;
    QToolButton *btnSendInCalf = nullptr;
    QToolButton *btnExportOther = nullptr;
    // " Breed Society "
    QToolButton *btnElectronicReg = nullptr;
    // " Setup"
    QToolButton *btnImportNewHerd = nullptr;
    QToolButton *btnImportOtherPackage = nullptr;
    // " Transfers "
    QToolButton *btnCowTransfer = nullptr;
    // " Herd Test Centre "
    QToolButton *btnImportHerdTest = nullptr;
    QToolButton *btnSendToCentre = nullptr;

private:
    void build();
    QToolButton *addButton(QGroupBox *group, const QString &caption,
                           const std::function<void()> &click);
    // An item whose operation may be missing: enabled while available() holds.
    QAction *addItem(QMenu *menu, const QString &caption, const std::function<bool()> &available,
                     const std::function<void()> &run);
    void addRightClick(QToolButton *button, const std::function<void()> &run);
    // Runs a user's action with the operations installed now, reporting what it raises through
    // the application's error handler.
    void act(const std::function<void()> &action);
    // All buttons off while an action runs; on again (each gated one as its operation allows).
    void setButtonsEnabled(bool enabled);

    std::unique_ptr<PageHost> ownHost_;
    std::unique_ptr<DataTransfer> logic_;
    // Buttons and items with the test that enables them.
    std::vector<std::pair<QObject *, std::function<bool()>>> gated_;
    // An action of the page is running.
    bool working_ = false;
};

} // namespace qw

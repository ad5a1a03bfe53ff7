#pragma once

#include "animals/herd/HerdPorts.h"
#include "shell/ui/PageFrame.h"

#include <array>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
class QValidator;

namespace qw {

class DateEntry;

class DatasetModel;
class HerdGroups;
class MainServices;
class Tdm;

// The Herd & Groups page: the management groups with their totals and order, the current
// group's cow list with its columns and printing, and the group editor.
class TfraHerd : public PageFrame, public HerdView {
    Q_OBJECT
public:
    // On the main window's services and the data module.
    explicit TfraHerd(QWidget *parent = nullptr);
    TfraHerd(MainServices *services, Tdm *data, QWidget *parent);
    ~TfraHerd() override;

    // Shown by its page button: recounts the groups when a change may have moved cows.
    void pageShown() override { RecalcGroups(); }
    // The herd changed while the page is in view: the group totals are for the old herd.
    void HerdChanged() override { RecalcGroups(); }
    void RecalcGroups();
    void FillGroupList();
    void SetCowListSQL(bool createReport);
    void DisplayCowListReport();
    // "&Manage Groups": shows or hides the group editor.
    void OpenGroupsWindow();
    // Hides the group editor when it shows (before a backup or restore replaces the database).
    void CloseGroupsWindow();
    void LoadQuery();
    // The main window's group changed: the editor and the column list follow when shown.
    void GroupChanged() override;
    // The panel widths of the Layout settings.
    void ApplyLayout();

    HerdGroups &groups() { return *groups_; }

    // HerdView
    void ShowCowList(const QString &groupName) override;
    void ShowEditor() override;
    void SetBusy(bool busy) override;

    // --- widgets, named as the page's parts ---
    QSplitter *splitter = nullptr;
    QTableView *dbgGroups = nullptr;
    QPushButton *btnMoveUp = nullptr;
    QPushButton *btnMoveDown = nullptr;
    QPushButton *btnPrint = nullptr;
    QMenu *pumReportLayout = nullptr;
    QPushButton *btnSetColumns = nullptr;
    QPushButton *btnManageGroups = nullptr;
    QListWidget *clbColumns = nullptr;
    QTableView *dbgCowList = nullptr;
    // the group editor
    QWidget *pnlGroupEditor = nullptr;
    QListWidget *lbGroupFields = nullptr;
    QLabel *lblItem = nullptr;
    QComboBox *cmbOperator = nullptr;
    std::array<QLineEdit *, 10> edtValue{};
    std::array<DateEntry *, 10> deValue{};
    std::array<QLabel *, 9> lblBetween{};
    QListWidget *clbItems = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnGroupFiles = nullptr;
    QMenu *pumGroupFiles = nullptr;

private:
    void build();
    void buildEditor(QWidget *parent);
    void connectHooks();
    QString currentGroup() const;
    // The editor's field list and the field shown.
    void showFieldList();
    void showField(int row);
    void markSelectedField(int row);
    void showValueBoxes(int op, bool dates, const QString &type);
    // The values typed or ticked; nullopt while a date box holds a text that is no date.
    std::optional<QStringList> enteredValues();
    int currentField() const;
    void fillColumnList();
    void cowTitleClicked(int section);

    MainServices &services_;
    Tdm &dm_;
    std::unique_ptr<HerdGroups> groups_;
    DatasetModel *groupModel_ = nullptr;
    DatasetModel *cowModel_ = nullptr;
    std::array<QValidator *, 10> numberOnly_{};
    bool filling_ = false;
};

} // namespace qw

#pragma once

#include <QDialog>
#include <functional>
#include <vector>

class QListWidget;
class QPushButton;

namespace qw {

namespace db {
class Dataset;
}

// The diagnostics window for support staff: for the data module or one page of the main window,
// which of its tables and queries are open and which are closed. Created when needed and shown
// modally.
class TfrmTables : public QDialog {
    Q_OBJECT
public:
    // The datasets of an owner, by its index in datasetOwners(): 0 the data module, 1 to 8 the
    // pages in the order of their buttons.
    using DatasetSource = std::function<std::vector<db::Dataset *>(int owner)>;

    // Without a source: the data module dm and the pages of the main window frmMain.
    explicit TfrmTables(QWidget *parent = nullptr, DatasetSource source = {});

    // Lists the chosen owner's datasets under "Open" and "Closed".
    void ShowOwner(int owner);

    QListWidget *lbOwner = nullptr;
    QListWidget *lbOpen = nullptr;
    QListWidget *lbClosed = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    DatasetSource source_;
};

} // namespace qw

#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace qw {

class DatasetModel;
class Tdm;
namespace db {
class Dataset;
}

// The SQL console ("Special Updates & Reporting"): "Reporting" shows a query's rows in the grid
// (editable only for a query on one base table with its key), "Update" runs one action statement
// as one action and reports the rows it changed, "File" runs a script line by line. A right
// click on "&Export To Excel" builds the cell-count table of the current herd.
class TfrmUpdate final : public QDialog {
    Q_OBJECT

public:
    enum class Function { Reporting, Update, File };
    TfrmUpdate(Tdm &data, QString currentHerd, QWidget *parent = nullptr);
    ~TfrmUpdate() override;

    void setFunction(Function function);
    Function function() const;
    QPlainTextEdit *sqlBox() const { return sql_; }
    QPlainTextEdit *scriptBox() const { return script_; }
    QTableView *grid() const { return grid_; }
    db::Dataset &view() const { return *view_; }
    bool gridEditable() const;

    void go();
    void openScript();
    void saveScript();
    void exportToExcel();
    void buildCellCounts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showQuery(const QString &sql);
    void fillTables();

    Tdm &data_;
    QString herd_;
    QString scriptFile_;
    std::unique_ptr<db::Dataset> view_;
    DatasetModel *model_ = nullptr;
    QComboBox *function_ = nullptr;
    QPlainTextEdit *sql_ = nullptr;
    QPlainTextEdit *script_ = nullptr;
    QTableView *grid_ = nullptr;
    QListWidget *tables_ = nullptr;
    QPushButton *open_ = nullptr;
    QPushButton *save_ = nullptr;
    QPushButton *export_ = nullptr;
};

} // namespace qw

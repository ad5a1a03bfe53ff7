#pragma once

// The widgets of a page's list, around a ListReport (shell/ListReport.h): the Display box, two
// filter rows (field, operator, value boxes, date boxes for "Date" fields, "AND"), Apply and
// Clear, Set Columns with the column check list, the Print button (the eight layouts and
// "MS Excel Export (csv)"), the grid and the count box. Parts a list lacks are hidden.
//
// How a page uses it: the frame makes one panel per list on the presenter's ListReport and
// dataset, puts its own boxes into topRow() / its totals under the grid with addBelowGrid(),
// calls loadFilterFields() when the tab is shown, and connects
//   applied          -> the presenter builds lines() and open()s the list, then showList();
//   printRequested(n) -> list.print(n, lines(..., true), title, group) (fillReport, then
//                       PrintGridReport under subtitle(group));
//   rowClicked       -> host.LocateCow(host.CurrentHerd(), "CowID", list.value("CowID")).
// Moved or resized columns, the column ticks, title clicks (applied again when a top count must
// follow the new order) and the CSV export the panel handles itself.

#include <QFlags>
#include <QString>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace qw {

class DateEntry;

class DatasetModel;
class ListReport;
struct ListFilter;
namespace db {
class Dataset;
}

class ListReportPanel : public QWidget {
    Q_OBJECT
public:
    enum Part {
        Display = 0x1,
        Filters = 0x2,
        ApplyClear = 0x4,
        SetColumns = 0x8,
        Print = 0x10,
        Count = 0x20,
        AllParts = 0x3f,
    };
    Q_DECLARE_FLAGS(Parts, Part)

    ListReportPanel(ListReport &report, db::Dataset &list, Parts parts = AllParts,
                    QWidget *parent = nullptr);
    ~ListReportPanel() override;

    // One filter row: "Filter 1:" cmbFilter cmbOperator edtStart/deStart lblAnd edtEnd/deEnd.
    struct FilterRow {
        QLabel *caption = nullptr;
        QComboBox *cmbFilter = nullptr;
        QComboBox *cmbOperator = nullptr;
        QLineEdit *edtStart = nullptr;
        DateEntry *deStart = nullptr;
        QLabel *lblAnd = nullptr;
        QLineEdit *edtEnd = nullptr;
        DateEntry *deEnd = nullptr;
        QString type; // the chosen field's DataType ("String", "Number", "Date")
    };

    QLabel *lblDisplay = nullptr;
    QComboBox *cmbDisplay = nullptr;
    FilterRow filter1;
    FilterRow filter2;
    QPushButton *btnApply = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnSetColumns = nullptr;
    QListWidget *clbFields = nullptr;
    QToolButton *btnPrint = nullptr;
    QMenu *pumReportLayout = nullptr;
    QTableView *grid = nullptr;
    DatasetModel *model = nullptr;
    QLabel *lblCount = nullptr;
    QLineEdit *pnlCount = nullptr;

    ListReport &report() const { return report_; }
    // The row above the filters where a page adds its own boxes (a test date, a band).
    QHBoxLayout *topRow() const { return topRow_; }
    // Adds a page's widget (a totals panel) between the grid and the count box.
    void addBelowGrid(QWidget *widget);
    // The count box's caption ("Cows Listed" unless set).
    void setCountCaption(const QString &caption);

    // Fills both filter rows' field lists from the definition (a chosen field is dropped).
    void loadFilterFields();
    // The boxes into the report's display and filters (Apply does this before applied()). False,
    // with the report left as it was, while a date box holds a text that is no date (the farmer
    // has been told).
    [[nodiscard]] bool readBoxes();
    // After the list ran: the grid's columns from the definition, and the count.
    void showList();
    // Clear: the Display box, both filter rows and their value boxes emptied and hidden, then
    // applied().
    void clear();

signals:
    // The farmer asked for the list to run (Apply, Clear, a title click under a top count).
    void applied();
    // A layout (0 to 7) of the Print menu was chosen.
    void printRequested(int layout);
    // A row was clicked; the list stands on it.
    void rowClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFilterRow(FilterRow &row, const QString &caption, QHBoxLayout *layout);
    void fieldChosen(FilterRow &row);
    void setEdits(FilterRow &row);
    bool readRow(const FilterRow &row, ListFilter &filter) const;
    void titleClicked(int column);
    void toggleColumns();
    void columnTicked(QListWidgetItem *item);
    void layoutChanged();
    FilterRow *rowOf(QObject *box);

    ListReport &report_;
    db::Dataset &list_;
    Parts parts_;
    QHBoxLayout *topRow_ = nullptr;
    QVBoxLayout *belowGrid_ = nullptr;
    QTimer *layoutSave_ = nullptr;
    bool loading_ = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ListReportPanel::Parts)

} // namespace qw

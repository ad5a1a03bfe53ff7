#pragma once

#include "events/EventReportSql.h"

#include <QStyledItemDelegate>
#include <QWidget>
#include <array>

class QCheckBox;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;

namespace qw {

class DatasetModel;

// The current cow's events under the entry panel: the "Display:" family boxes, the grid coloured
// by event number, "Set Columns", and " &Print" with its layouts and the CSV export. Its columns
// come from the report definition rptCowEvents.
class CowEventList : public QWidget {
    Q_OBJECT
public:
    explicit CowEventList(QWidget *parent = nullptr);

    // Rebuilds the list for the current cow with the ticked families.
    void DisplayCowEvents();
    EventFamilies families() const;

    QTableView *dbgEvent = nullptr;
    std::array<QCheckBox *, 8> chkFamilies{};
    QPushButton *btnSetColumns = nullptr;
    QPushButton *btnPrint = nullptr;
    QWidget *pnlColumns = nullptr;
    QListWidget *clbEventFields = nullptr;

private:
    void toggleColumns();
    void columnTicked();
    void print(int layout);
    void exportCsv();

    DatasetModel *model_ = nullptr;
    QMenu *printMenu_ = nullptr;
    bool filling_ = false;
};

// Paints each row of an event grid in the colours of its event number (EventColours.Ini); the
// selected row keeps the selection colours.
class EventColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace qw

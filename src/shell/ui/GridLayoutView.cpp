/*
 * Carries a list grid's layout between its report definition and the screen. LoadGridColumns reads
 * the definition and rebuilds the columns with their order, widths, masks and sort marker; the
 * save functions go the other way and read the header as the user left it. Saving and CSV export
 * share shownColumns, so both follow the order on screen and leave out hidden columns. The print
 * menu functions work by position: the first eight actions are the layouts 0 to 7.
 */
#include "shell/ui/GridLayoutView.h"

#include "core/csv/CsvExport.h"
#include "core/DisplayFormat.h"
#include "core/Errors.h"
#include "core/db/Dataset.h"
#include "core/ui/DatasetModel.h"
#include "core/ui/Hourglass.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/ui/ColumnWidths.h"
#include "shell/report/ListPrinting.h"
#include "shell/report/ReportLayout.h"

#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QTableView>

namespace qw {
namespace {

Qt::Alignment alignmentOf(int justify)
{
    switch (justify) {
    case 1: return Qt::AlignLeft;
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignRight;
    default: return {}; // as the field's kind aligns
    }
}

// The dataset field behind a grid column.
QString fieldOf(const DatasetModel &model, int column)
{
    // A column with no field in the dataset, or a model without a dataset, falls back on the name
    // in the column definition.
    const int field = model.fieldColumn(column);
    if (field >= 0 && model.dataset())
        return model.dataset()->fieldName(field);
    return column < model.columns().size() ? model.columns().at(column).field : QString();
}

} // namespace

DatasetModel &gridDatasetModel(QTableView *grid)
{
    // The cast gives null for a grid without a model as well as for one with another kind of
    // model, so both end in the exception.
    auto *model = qobject_cast<DatasetModel *>(grid->model());
    if (!model)
        throw InvalidInput(QStringLiteral("The list %1 shows no dataset.").arg(grid->objectName()));
    return *model;
}

void LoadGridColumns(QTableView *grid, const QString &folder, const QString &reportName)
{
    const GridLayout layout = GridLayoutOf(ReadReportDefinition(folder, reportName));
    DatasetModel &model = gridDatasetModel(grid);
    QList<DatasetModel::Column> columns;
    for (const GridColumn &c : layout.columns) {
        columns << DatasetModel::Column{c.field, c.title, alignmentOf(c.justify)};
        // Only the two kinds of mask are display formats; the dataset applies each only to
        // fields of its kind.
        if (db::Dataset *dataset = model.dataset())
            dataset->setDisplayFormat(
                c.field, isNumericMask(c.mask) || isDateMask(c.mask) ? c.mask : QString());
    }
    model.setColumns(columns);
    QHeaderView *header = grid->horizontalHeader();
    // Puts each section at the place on screen equal to its own number, undoing earlier drags.
    // With sections shown as 2, 0, 1, step 0 moves section 0 to the front (0, 2, 1) and step 1
    // moves section 1 to second place (0, 1, 2).
    for (int c = 0; c < layout.columns.size(); ++c) {
        if (header->visualIndex(c) != c)
            header->moveSection(header->visualIndex(c), c);
        header->setSectionHidden(c, false);
        grid->setColumnWidth(c, layout.columns[c].width);
    }
    // Without a sort field the section is -1, which leaves no column marked.
    const int sorted = layout.sortField.isEmpty() ? -1 : model.gridColumn(layout.sortField);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(sorted,
                             layout.sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The stored widths were set for another font: a column too narrow for its title or its
    // values is widened on screen (the definition keeps its width until the farmer resizes).
    widenColumnsToText(grid);
}

QList<int> shownColumns(const QTableView *grid)
{
    QList<int> columns;
    const QHeaderView *header = grid->horizontalHeader();
    // v runs over the places on screen and logical is the model column found there: three columns
    // with 2 dragged to the front and 1 hidden give 2, 0.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    return columns;
}

void SaveGridLayout(QTableView *grid, const QString &folder, const QString &reportName)
{
    const Hourglass busy; // while definition files are written
    const DatasetModel &model = gridDatasetModel(grid);
    QList<ShownColumn> shown;
    // The widths are those on screen, including any that widenColumnsToText made larger.
    for (const int c : shownColumns(grid))
        shown << ShownColumn{fieldOf(model, c), grid->columnWidth(c)};
    SaveGridLayout(folder, reportName, shown);
}

void SaveGridSort(QTableView *grid, const QString &folder, const QString &reportName,
                  const QString &sortField, const QString &sort2, const QString &sortOrder2)
{
    // The marker's direction is used whatever column it stands on, so it must already belong to
    // sortField.
    const bool descending = grid->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder;
    SaveGridSort(folder, reportName, sortField, descending, sort2, sortOrder2);
}

void FillColumnCheckList(QListWidget *checkList, const QString &folder, const QString &reportName)
{
    checkList->clear();
    for (const auto &[section, selected] : ColumnChoices(folder, reportName)) {
        // The item is in the list before its flags and tick are set, so a connected itemChanged
        // fires here; ListReportPanel blocks the list's signals meanwhile.
        auto *item = new QListWidgetItem(section, checkList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
    }
}

void fillPrintMenu(QMenu *menu, const std::function<void(int)> &print,
                   const std::function<void()> &exportCsv)
{
    for (int layout = 0; layout < 8; ++layout) {
        QAction *action = menu->addAction(
            QString::fromLatin1(report::printLayouts()[std::size_t(layout)].caption));
        // print and exportCsv are captured by value because the actions call them after this
        // function has returned.
        QObject::connect(action, &QAction::triggered, menu, [print, layout]() { print(layout); });
    }
    QAction *excel = menu->addAction(QString::fromLatin1(report::kExcelExportCaption));
    QObject::connect(excel, &QAction::triggered, menu, [exportCsv]() { exportCsv(); });
}

void SetLayoutMenu(const QString &folder, const QString &reportName, QMenu *menu)
{
    const std::array<bool, 8> allowed = report::layoutsAllowed(GetReportWidth(folder, reportName));
    const QList<QAction *> actions = menu->actions();
    // Relies on fillPrintMenu having added the layouts first; the export action at position 8 is
    // not touched.
    for (int i = 0; i < 8 && i < actions.size(); ++i)
        actions[i]->setEnabled(allowed[std::size_t(i)]);
}

void ExportGridCSV(QTableView *grid, const QString &pathAndFile, bool titles, Progress *progress)
{
    ExportGridCSV(*grid->model(), shownColumns(grid), pathAndFile, titles, progress);
}

bool ExportGridToChosenFile(QTableView *grid, Progress *progress)
{
    return ExportGridToChosenFile(*grid->model(), shownColumns(grid), progress);
}

} // namespace qw

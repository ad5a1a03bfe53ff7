/*
 * Builds table views for reading and picking rows, both set up by one helper that turns off
 * editing, selects whole rows and hides the row numbers.
 */
#include "shell/ui/ReadOnlyGrid.h"

#include "core/ui/DatasetModel.h"
#include "shell/ui/ColumnWidths.h"

#include <QHeaderView>
#include <QTableView>

namespace qw {
namespace {

void makeReadOnly(QTableView *grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
}

} // namespace

QTableView *newReadOnlyGrid(QWidget *parent)
{
    auto *grid = new QTableView(parent);
    makeReadOnly(grid);
    return grid;
}

QTableView *newListGrid(QWidget *parent, DatasetModel *model)
{
    auto *grid = new QTableView(parent);
    // The view does not take ownership of the model, so the caller has to keep it alive.
    grid->setModel(model);
    model->follow(grid);
    makeReadOnly(grid);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    keepColumnsWideEnough(grid);
    return grid;
}

} // namespace qw

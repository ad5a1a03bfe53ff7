#pragma once

class QTableView;
class QWidget;

namespace qw {

class DatasetModel;

// A grid the farmer reads and picks rows from: whole rows selected, nothing edited in place, no
// row numbers.
QTableView *newReadOnlyGrid(QWidget *parent);

// A read-only grid over a dataset's model, following its current row: one row at a time, the
// last column filling the width (the lists of the Drugs page and of the small search dialogs),
// each column at least as wide as its title and its values.
QTableView *newListGrid(QWidget *parent, DatasetModel *model);

} // namespace qw

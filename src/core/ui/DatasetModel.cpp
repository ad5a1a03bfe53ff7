/*
 * Adapts a dataset to Qt's table model and keeps a view's current row in step with the dataset's.
 * Chosen columns are resolved once into dataset field numbers and titles, which the read, flag and
 * edit methods then look up by grid column. Changes in the dataset arrive through its signals and
 * become model resets, cell updates or a move of the view's current row. Edits go the other way,
 * through setData into the dataset. The syncing_ flag keeps the two row-following directions from
 * triggering each other.
 */
#include "core/ui/DatasetModel.h"

#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/db/ColumnTypes.h"
#include "core/db/Dataset.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace qw {

DatasetModel::DatasetModel(db::Dataset *dataset, QObject *parent)
    : QAbstractTableModel(parent),
      dataset_(dataset)
{
    resolveColumns();
    connect(dataset, &db::Dataset::dataReset, this, &DatasetModel::datasetReset);
    connect(dataset, &db::Dataset::rowChanged, this, [this](int row) {
        // A row number outside the model is ignored, since no valid index could be made for it.
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(dataset, &db::Dataset::afterScroll, this, &DatasetModel::showCurrentRow);
}

void DatasetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    columns_ = columns;
    resolveColumns();
    endResetModel();
    // A model reset clears the view's current index, so the dataset's row has to be selected again
    // afterwards.
    showCurrentRow();
}

// Rebuilds fields_ and titles_ together so that both have one entry per grid column. A chosen
// field the dataset lacks keeps its place with -1, which data() shows as an empty cell, so later
// columns don't shift. Once a view is attached, call this only inside a model reset, because the
// column count may change.
void DatasetModel::resolveColumns()
{
    fields_.clear();
    titles_.clear();
    if (!dataset_)
        return;
    if (columns_.isEmpty()) {
        for (int c = 0; c < dataset_->fieldCount(); ++c) {
            fields_.push_back(c);
            titles_ << dataset_->displayLabel(dataset_->fieldName(c));
        }
        return;
    }
    for (const Column &column : columns_) {
        fields_.push_back(dataset_->fieldIndex(column.field));
        titles_ << (column.title.isEmpty() ? dataset_->displayLabel(column.field) : column.title);
    }
}

int DatasetModel::fieldColumn(int gridColumn) const
{
    return gridColumn >= 0 && size_t(gridColumn) < fields_.size() ? fields_[size_t(gridColumn)]
                                                                  : -1;
}

int DatasetModel::gridColumn(const QString &field) const
{
    if (!dataset_)
        return -1;
    const int wanted = dataset_->fieldIndex(field);
    // The first column showing the field wins. The check on wanted stops an unknown field, also
    // -1, from matching a column whose own field is missing.
    for (size_t c = 0; c < fields_.size(); ++c)
        if (fields_[c] == wanted && wanted >= 0)
            return int(c);
    return -1;
}

void DatasetModel::setYesNoStyle(YesNoStyle style)
{
    beginResetModel();
    yesNo_ = style;
    endResetModel();
}

void DatasetModel::datasetReset()
{
    beginResetModel();
    resolveColumns();
    endResetModel();
    showCurrentRow();
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, hence 0 for a valid parent. dataset_ turns null when the
    // dataset is destroyed, and the model then reports no rows.
    return parent.isValid() || !dataset_ ? 0 : dataset_->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(fields_.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!dataset_ || !index.isValid() || index.row() >= dataset_->recordCount())
        return {};
    const int field = fieldColumn(index.column());
    if (field < 0)
        return {};
    const bool yesNo = dataset_->isYesNoField(field);
    switch (role) {
    case Qt::DisplayRole:
        // The check mark replaces the text, so the cell doesn't show both.
        if (yesNo && yesNo_ == YesNoStyle::CheckMark)
            return {};
        return dataset_->displayText(index.row(), field);
    case Qt::EditRole: {
        const QVariant v = dataset_->value(index.row(), field);
        if (v.isNull() || !v.isValid())
            return v;
        if (dataset_->isDateField(field)) {
            const QDateTime when = variantToDateTime(v);
            // A value at midnight is passed on as a plain date, so an editor isn't given a time
            // part; one at 14:30 stays a date and time.
            return when.time() == QTime(0, 0) ? QVariant(when.date()) : QVariant(when);
        }
        if (yesNo)
            return v.toDouble() != 0;
        return v;
    }
    case Qt::CheckStateRole:
        // Null converts to 0 and so shows as unchecked.
        if (yesNo && yesNo_ == YesNoStyle::CheckMark)
            return dataset_->value(index.row(), field).toDouble() != 0 ? Qt::Checked
                                                                       : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole: {
        // The index is within columns_ here: a valid field number means the column lies within
        // fields_, which has the same length when columns were chosen.
        if (!columns_.isEmpty() && columns_.at(index.column()).alignment)
            return int(columns_.at(index.column()).alignment | Qt::AlignVCenter);
        if (yesNo)
            return int(Qt::AlignCenter);
        const QString declared = dataset_->declaredType(field);
        const QVariant v = dataset_->value(index.row(), field);
        // A field without a declared type is judged by the value in this cell, so its alignment
        // can differ from row to row. Dates are kept left even when their stored type is numeric.
        const bool number =
            db::types::isInteger(declared) || db::types::isReal(declared)
            || (declared.isEmpty()
                && (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double));
        return int((number && !dataset_->isDateField(field) ? Qt::AlignRight : Qt::AlignLeft)
                   | Qt::AlignVCenter);
    }
    default: return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < titles_.size())
        return titles_.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int field = fieldColumn(index.column());
    if (!editable_ || !dataset_ || field < 0 || !dataset_->isWritable(field))
        return f;
    // A check-mark cell is toggled in place and so isn't also marked editable, which would let a
    // text editor open on it.
    if (dataset_->isYesNoField(field) && yesNo_ == YesNoStyle::CheckMark)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags() is the one gate for writing: a read-only model, a missing field or a field that
    // isn't writable has neither flag and is refused here.
    if (!dataset_ || !index.isValid()
        || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    if (role != Qt::EditRole && role != Qt::CheckStateRole)
        return false;
    const int field = fieldColumn(index.column());
    QVariant v = value;
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    else if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        v = QVariant(); // an emptied cell is Null, as in the database
    try {
        // setValue takes no row and writes to the current one, so the edited row must be made
        // current first.
        dataset_->setCurrentRow(index.row());
        dataset_->setValue(field, v);
        dataset_->post();
    } catch (const Error &e) {
        // Drops the pending change so that the refused value isn't left in the row, then reports
        // the reason.
        dataset_->cancel();
        emit editFailed(e.message());
        return false;
    }
    return true;
}

void DatasetModel::follow(QAbstractItemView *view)
{
    view_ = view;
    // The model must be set first, because setModel gives the view a new selection model and the
    // connection below is made to that one.
    view->setModel(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (syncing_ || !dataset_ || !current.isValid())
                    return;
                if (current.row() == dataset_->currentRow())
                    return;
                // Moving the dataset can signal back into showCurrentRow, which returns at once
                // while this flag is set.
                syncing_ = true;
                try {
                    dataset_->setCurrentRow(current.row());
                } catch (const Error &e) {
                    emit editFailed(e.message());
                }
                syncing_ = false;
            });
    showCurrentRow();
}

void DatasetModel::showCurrentRow()
{
    if (!view_ || !dataset_ || syncing_ || !view_->selectionModel())
        return;
    const int row = dataset_->currentRow();
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    const QModelIndex currentIndex = view_->selectionModel()->currentIndex();
    // Already on the right row: leaving here keeps the view from being scrolled needlessly.
    if (currentIndex.isValid() && currentIndex.row() == row)
        return;
    syncing_ = true;
    // The column is kept when the row moves: from row 2, column 3, a dataset now at row 5 gives
    // row 5, column 3. Without a current cell the first column is used.
    const QModelIndex target = index(row, currentIndex.isValid() ? currentIndex.column() : 0);
    view_->setCurrentIndex(target);
    view_->scrollTo(target);
    syncing_ = false;
}

} // namespace qw

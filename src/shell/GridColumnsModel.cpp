/*
 * Shows a flat source model as a grid of chosen columns and sorted rows, leaving the source itself
 * untouched. One map leads from each grid column to a source column, matched by header text, and a
 * pair of inverse maps links grid rows and source rows. remap() rebuilds the first and resort()
 * the other two; whatever changes the columns, the sort keys or the source runs those it affects
 * between the model's begin and end signals. Cell lookups then go through the maps, and the
 * column's mask turns the value into text.
 */
#include "shell/GridColumnsModel.h"

#include "shell/DisplayFormat.h"

#include <QDateTime>
#include <algorithm>
#include <numeric>

namespace qw {
namespace {

// Goes by the stored type, not the content: text such as "12" is no number, so it sorts as text,
// aligns left by default and ignores number masks.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Null and empty text count as the same; a numeric 0 is a value.
bool isEmptyValue(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Null and empty first; numbers by value; dates by time; text without regard to letter case.
int compareValues(const QVariant &a, const QVariant &b)
{
    // Two empty values tie, which leaves the decision to the next sort key.
    const bool ea = isEmptyValue(a), eb = isEmptyValue(b);
    if (ea || eb)
        return ea == eb ? 0 : (ea ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const QPartialOrdering order = QVariant::compare(a, b);
    // A date set against something it cannot be ordered with falls through to the text comparison.
    if ((a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime)
        && order != QPartialOrdering::Unordered)
        return order == QPartialOrdering::Less ? -1 : (order == QPartialOrdering::Greater ? 1 : 0);
    // Digits held as text compare character by character, so "10" comes before "9".
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

// Justify 1, 2, 3: left, centre, right; anything else keeps the value's own (numbers right).
int alignmentOf(int justify, bool number)
{
    switch (justify) {
    case 1:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case 2:
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    case 3:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
}

} // namespace

GridColumnsModel::GridColumnsModel(QObject *parent) : QAbstractProxyModel(parent) {}

void GridColumnsModel::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    // Has to happen before the base class takes the new source, while sourceModel() still returns
    // the old one. Otherwise signals from the old model would go on rebuilding these maps.
    if (QAbstractItemModel *old = sourceModel())
        old->disconnect(this);
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // Rows added, removed or moved shift the source's row numbers, and a reset may change its
        // headers, so both kinds of map are built afresh.
        const auto reset = [this]() {
            beginResetModel();
            remap();
            resort();
            endResetModel();
        };
        connect(source, &QAbstractItemModel::modelReset, this, reset);
        connect(source, &QAbstractItemModel::rowsInserted, this, reset);
        connect(source, &QAbstractItemModel::rowsRemoved, this, reset);
        connect(source, &QAbstractItemModel::layoutChanged, this, reset);
        // Changed values are repainted where they stand; the rows are not sorted again, even when
        // a sort field changed.
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to) {
                    // Neighbouring source rows may lie far apart in the grid, so each is announced
                    // by itself, across all columns because their order differs from the source's.
                    for (int r = from.row(); r <= to.row(); ++r) {
                        const int row = r < int(rowOf_.size()) ? rowOf_[r] : -1;
                        if (row >= 0)
                            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
                    }
                });
    }
    remap();
    resort();
    endResetModel();
}

void GridColumnsModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    columns_ = columns;
    // The row order can stay: sort keys are looked up in the source by field, so they hold even
    // for fields that no column shows.
    remap();
    endResetModel();
}

int GridColumnsModel::columnOf(const QString &field) const
{
    for (int c = 0; c < columns_.size(); ++c) {
        if (columns_[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void GridColumnsModel::setSortKeys(const QList<GridSortKey> &keys)
{
    beginResetModel();
    sortKeys_ = keys;
    resort();
    endResetModel();
}

// "BirthDate:D;CowID:A" gives BirthDate descending, then CowID ascending. Text without any field
// gives no keys, and so the source's order.
void GridColumnsModel::setIndexFields(const QString &indexFields)
{
    QList<GridSortKey> keys;
    for (const QString &part : indexFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The last colon splits off the direction, so a field name may itself contain one.
        const qsizetype colon = part.lastIndexOf(QLatin1Char(':'));
        GridSortKey key;
        key.field = (colon < 0 ? part : part.left(colon)).trimmed();
        // Anything but a direction beginning with "D", including none at all, means ascending.
        key.descending = colon >= 0 && part.mid(colon + 1).trimmed().startsWith(QLatin1Char('D'), Qt::CaseInsensitive);
        if (!key.field.isEmpty())
            keys << key;
    }
    setSortKeys(keys);
}

void GridColumnsModel::sort(int column, Qt::SortOrder order)
{
    // An out-of-range column, such as the -1 Qt uses for no sort column, leaves the current order
    // alone.
    if (column < 0 || column >= columns_.size())
        return;
    QList<GridSortKey> keys = {{columns_[column].field, order == Qt::DescendingOrder}};
    // CowID breaks ties, and is not added a second time when it is the clicked column.
    if (columns_[column].field.compare(QLatin1String("CowID"), Qt::CaseInsensitive) != 0)
        keys.append({QStringLiteral("CowID"), false});
    // The row maps may change only between these two signals, which tell views that the same rows
    // are being rearranged.
    emit layoutAboutToBeChanged();
    sortKeys_ = keys;
    resort();
    emit layoutChanged();
}

int GridColumnsModel::sourceColumnOf(const QString &field) const
{
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return -1;
    for (int c = 0; c < source->columnCount(); ++c) {
        if (source->headerData(c, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// Keeps one entry per column, -1 where the source lacks the field, because mapToSource() uses the
// grid's column number directly as a position here.
void GridColumnsModel::remap()
{
    sourceColumn_.clear();
    for (const GridColumn &c : columns_)
        sourceColumn_.push_back(sourceColumnOf(c.field));
}

void GridColumnsModel::resort()
{
    const QAbstractItemModel *source = sourceModel();
    const int rows = source ? source->rowCount() : 0;
    rowOrder_.resize(std::size_t(rows));
    // Starting from the source's order each time, rather than from the last sort, is what makes
    // ties fall back to the source's order.
    std::iota(rowOrder_.begin(), rowOrder_.end(), 0);
    std::vector<std::pair<int, bool>> keys; // source column, descending
    for (const GridSortKey &k : sortKeys_) {
        const int c = sourceColumnOf(k.field);
        // A key whose field the source lacks is skipped, and the remaining keys still sort.
        if (c >= 0)
            keys.emplace_back(c, k.descending);
    }
    if (!keys.empty()) {
        // Read each key's values once rather than at every comparison.
        std::vector<std::vector<QVariant>> values(keys.size());
        for (std::size_t k = 0; k < keys.size(); ++k) {
            values[k].reserve(std::size_t(rows));
            for (int r = 0; r < rows; ++r)
                values[k].push_back(source->data(source->index(r, keys[k].first), Qt::EditRole));
        }
        // The first key that differs decides. Descending reverses the whole comparison, so empty
        // values then come last. Full ties must return false, as std::stable_sort requires, and
        // keep their order.
        std::stable_sort(rowOrder_.begin(), rowOrder_.end(), [&](int a, int b) {
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const int c = compareValues(values[k][std::size_t(a)], values[k][std::size_t(b)]);
                if (c != 0)
                    return keys[k].second ? c > 0 : c < 0;
            }
            return false;
        });
    }
    // Builds the inverse of rowOrder_: source rows {2, 0, 1} from top to bottom give rowOf_ {1, 2,
    // 0}.
    rowOf_.assign(std::size_t(rows), -1);
    for (int r = 0; r < rows; ++r)
        rowOf_[std::size_t(rowOrder_[std::size_t(r)])] = r;
}

QModelIndex GridColumnsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GridColumnsModel::parent(const QModelIndex &) const { return {}; }

// Counts the mapped rows rather than asking the source, so that a row accepted by index() has an
// entry in rowOrder_.
int GridColumnsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rowOrder_.size());
}

int GridColumnsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QModelIndex GridColumnsModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel())
        return {};
    const int column = sourceColumn_[std::size_t(proxyIndex.column())];
    // The column's field is not in the source; data() then shows the cell blank.
    if (column < 0)
        return {};
    return sourceModel()->index(rowOrder_[std::size_t(proxyIndex.row())], column);
}

QModelIndex GridColumnsModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.row() >= int(rowOf_.size()))
        return {};
    // When two columns show the same field the first one is returned; a source column that is not
    // shown has no index here.
    for (std::size_t c = 0; c < sourceColumn_.size(); ++c) {
        if (sourceColumn_[c] == sourceIndex.column())
            return index(rowOf_[std::size_t(sourceIndex.row())], int(c));
    }
    return {};
}

QVariant GridColumnsModel::data(const QModelIndex &index, const int role) const
{
    if (!index.isValid())
        return {};
    const GridColumn &column = columns_[index.column()];
    const QModelIndex source = mapToSource(index);
    // Answered before the check for a missing source cell, so that a column without data still
    // follows its own alignment.
    if (role == Qt::TextAlignmentRole) {
        const QVariant value = source.isValid() ? source.data(Qt::EditRole) : QVariant();
        return alignmentOf(column.justify, isNumber(value));
    }
    if (!source.isValid())
        return {};
    // Other roles pass straight through; EditRole thus gives the unformatted value.
    if (role != Qt::DisplayRole)
        return source.data(role);
    const QVariant value = source.data(Qt::EditRole);
    if (value.isNull())
        return QString();
    // The mask applies only to values of its kind. Text in a number column falls through to the
    // source's own display text.
    if (display::isNumberMask(column.mask) && isNumber(value))
        return display::formatNumber(column.mask, value.toDouble());
    if (display::isDateMask(column.mask)) {
        if (value.typeId() == QMetaType::QDateTime)
            return display::formatDateTime(column.mask, value.toDateTime());
        // A plain date is given midnight, so any hour in the mask shows as zero, or as 12 with an
        // am/pm marker.
        if (value.typeId() == QMetaType::QDate)
            return display::formatDateTime(column.mask, QDateTime(value.toDate(), QTime(0, 0)));
    }
    return source.data(Qt::DisplayRole);
}

QVariant GridColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows are numbered from 1 by their place in the grid, so the numbers do not move with the
    // rows when sorting.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= columns_.size())
        return {};
    const GridColumn &column = columns_[section];
    if (role == Qt::DisplayRole)
        return column.title;
    if (role == FieldRole)
        return column.field;
    // Without a justify of 1 to 3 no alignment is returned, which leaves the title to the view's
    // default.
    if (role == Qt::TextAlignmentRole && column.justify >= 1 && column.justify <= 3)
        return alignmentOf(column.justify, false);
    return {};
}

} // namespace qw

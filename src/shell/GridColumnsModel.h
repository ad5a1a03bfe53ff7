#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QString>
#include <vector>

namespace qw {

// One column of a list grid as a report definition lays it out.
struct GridColumn {
    QString field;  // the field of the grid's data
    QString title;
    int width = 0;
    int justify = 0; // 1 left, 2 centre, 3 right; anything else: numbers right, the rest left
    QString mask;    // "#..." for numbers, "dd..."/"hh..." for dates and times
};

// One key of a grid's sort: a field, ascending or descending.
struct GridSortKey {
    QString field;
    bool descending = false;
};

// What a list grid shows of its data: the chosen fields of the source model as columns, in the
// definition's order, with their titles, alignment and display formats, and the rows in the
// order of its sort keys. The source model names its fields by its horizontal header texts.
//
// Data: DisplayRole is the text shown (through the column's mask where the value is of the
// mask's kind), EditRole the value itself, TextAlignmentRole the column's alignment. Header:
// DisplayRole the title, FieldRole the field.
class GridColumnsModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    static constexpr int FieldRole = Qt::UserRole + 1;

    explicit GridColumnsModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return columns_; }
    // The column showing that field (letter case ignored), -1 when none.
    int columnOf(const QString &field) const;

    // Sorts the rows: each key in turn, Null and empty values first, ties kept in the source's
    // order. No keys: the source's order.
    void setSortKeys(const QList<GridSortKey> &keys);
    const QList<GridSortKey> &sortKeys() const { return sortKeys_; }
    // Sorts by an in-memory index text: "Field:A;CowID:A" ("D" for descending).
    void setIndexFields(const QString &indexFields);

    // A click on a column title: that column's field, then CowID ascending to break ties.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<GridColumn> columns_;
    std::vector<int> sourceColumn_; // per column: the source column of its field, -1 when none
    QList<GridSortKey> sortKeys_;
    std::vector<int> rowOrder_;     // per row: its source row
    std::vector<int> rowOf_;        // per source row: its row

    int sourceColumnOf(const QString &field) const;
    void remap();
    void resort();
};

} // namespace qw

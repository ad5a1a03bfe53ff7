#pragma once

#include "core/db/Dataset.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <vector>

class QAbstractItemView;

namespace qw {

// Shows a dataset in a grid (QTableView): one grid column per chosen field, values as the farmer
// reads them (the field's display format, dates in the short date format, Yes/No as a check mark
// or as text), numbers right-aligned. The grid's current row and the dataset's current row
// follow each other once follow() joins them. Editing, when allowed, writes through the
// dataset's edit and post.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Column {
        QString field;
        QString title;                // empty: the field's display label
        Qt::Alignment alignment = {}; // empty: as the value's kind aligns
    };
    enum class YesNoStyle { CheckMark, Text };

    explicit DatasetModel(db::Dataset *dataset, QObject *parent = nullptr);

    db::Dataset *dataset() const { return dataset_; }
    // The grid's columns; an empty list shows every field of the dataset in its order.
    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return columns_; }
    // The dataset field behind a grid column, -1 when the dataset lacks it.
    int fieldColumn(int gridColumn) const;
    // The grid column showing a field, -1 when none.
    int gridColumn(const QString &field) const;
    void setYesNoStyle(YesNoStyle style);
    void setEditable(bool editable) { editable_ = editable; }

    // Joins the view's current row to the dataset's, both ways.
    void follow(QAbstractItemView *view);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // An edit the database refused; the row is back as it was.
    void editFailed(const QString &message);

private:
    void resolveColumns();
    void datasetReset();
    void showCurrentRow();

    QPointer<db::Dataset> dataset_;
    QList<Column> columns_;
    std::vector<int> fields_; // grid column -> dataset column
    QList<QString> titles_;
    YesNoStyle yesNo_ = YesNoStyle::CheckMark;
    bool editable_ = false;
    QPointer<QAbstractItemView> view_;
    bool syncing_ = false;
};

} // namespace qw

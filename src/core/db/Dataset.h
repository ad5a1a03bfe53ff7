#pragma once

#include "core/db/RowStore.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace qw::db {

class Database;
class Dataset;
class Statement;

// A value of a column with the given declared type as text, the way a field's AsString gives it:
// Null empty, dates in the short date format, Yes/No as True or False, reals as displayed.
QString valueText(const QVariant &value, const QString &declaredType);

// Options of Locate and of Tdm::Find.
enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

// A column of a dataset as its users define it: calculated fields and their declared types
// ("INTEGER", "DATETIME", "TEXT", "DOUBLE"; see ColumnTypes.h).
struct FieldDef {
    QString name;
    QString declaredType;
};

// One key of a local sort.
struct SortKey {
    QString field;
    bool descending = false;
};

// The row a calculation function fills: it reads the row's values and sets its calculated
// fields. Unknown names raise DatabaseError, as a wrong field name would anywhere else.
class CalcRow {
public:
    CalcRow(const Dataset &dataset, QVariant *cells) : dataset_(dataset), cells_(cells) {}

    QVariant value(const QString &field) const;
    QVariant value(int column) const { return cells_[column]; }
    bool isNull(const QString &field) const;
    double asDouble(const QString &field) const;
    qint64 asInteger(const QString &field) const;
    QString asString(const QString &field) const;
    QDateTime asDateTime(const QString &field) const;
    void set(const QString &field, const QVariant &value);
    void set(int column, const QVariant &value) { cells_[column] = value; }
    const Dataset &dataset() const { return dataset_; }

private:
    const Dataset &dataset_;
    QVariant *cells_;
};
using CalcFunction = std::function<void(CalcRow &row)>;

// A query whose rows are held in memory (a static cursor): the program's shared datasets and
// scratch queries. Its SQL is Jet (see Jet.h) with named parameters (":NationalID"); a detail
// dataset takes its parameters from the current row of its master and follows it. Filtering
// (a Jet condition), sorting, calculated fields and the current row all work on the rows in
// memory; editing writes the current row back to its one base table.
//
// Signals follow the order the pages rely on: when the current row changes, details follow
// first, then afterScroll. While controls are disabled, details do not follow and afterScroll is
// not emitted; the last enable catches up once if the row moved meanwhile.
class Dataset : public QObject {
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Dataset(const QString &name = {}, QObject *parent = nullptr);
    Dataset(Database *db, const QString &name, QObject *parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }
    void setDatabase(Database *db) { db_ = db; }
    Database *database() const { return db_; }

    // --- SQL and parameters ---
    void setSql(const QString &jetSql);
    // The text built line by line, as the pages build their statements.
    void setSql(const QStringList &lines) { setSql(lines.join(QLatin1Char('\n'))); }
    void clearSql() { setSql(QString()); }
    void addSql(const QString &line);
    const QString &sql() const { return sql_; }

    // Named parameters, given without their ":" (letter case ignored); a parameter without a
    // value is Null.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams() { params_.clear(); }

    // Makes this dataset a detail of master: each parameter takes the value of a master field.
    // With one list the parameters and the master fields share their names.
    void setMaster(Dataset *master, const QStringList &fields);
    void setMaster(Dataset *master, const QList<QPair<QString, QString>> &paramToField);
    Dataset *master() const { return master_; }

    // --- life cycle ---
    // Runs the query and holds its rows; raises DatabaseError when it cannot. Opening an open
    // dataset does nothing.
    void open();
    void close();
    bool isOpen() const { return state_ != State::Inactive; }
    bool active() const { return isOpen(); }
    // Runs the query again and returns to the row with the same key (the key fields, else the
    // base table's primary key), else to the same position.
    void refresh();
    // Reads again only the rows whose keyField holds one of keys, as the query gives them now: a
    // row still in the query keeps its place with its new values, one that left it goes, one that
    // entered it is added. The current row stays on its key. Much cheaper than refresh() on a long
    // list after a change to a few rows. False, with nothing done, when the dataset is not open
    // and browsing or lacks the field.
    bool refreshRows(const QString &keyField, const QVariantList &keys);
    // Runs the text as a statement that returns no rows (parameters bound by name); returns the
    // number of rows changed; raises DatabaseError on failure. The dataset's rows are untouched.
    int execSql();
    State state() const { return state_; }

    // --- fields ---
    int fieldCount() const { return static_cast<int>(columns_.size()); }
    QStringList fieldNames() const;
    // -1 when the dataset has no such field (letter case ignored).
    int fieldIndex(const QString &field) const;
    bool hasField(const QString &field) const { return fieldIndex(field) >= 0; }
    // Raises DatabaseError when the dataset has no such field.
    int checkedFieldIndex(const QString &field) const;
    QString fieldName(int column) const { return columns_.at(column).name; }
    // The declared type of the column behind a field (empty for an expression).
    QString declaredType(int column) const { return columns_.at(column).declaredType; }
    bool isCalculated(int column) const { return columns_.at(column).calculated; }
    bool isDateField(int column) const;
    bool isYesNoField(int column) const;
    // Whether edits of this field can be written back.
    bool isWritable(int column) const;

    // Display settings kept across reopening, by field name.
    void setDisplayFormat(const QString &field, const QString &mask);
    QString displayFormat(const QString &field) const;
    // The display format of the date fields that have none of their own ("dd/mm/yy"); empty:
    // the short date format.
    void setDateDisplayFormat(const QString &mask);
    void setDisplayLabel(const QString &field, const QString &label);
    QString displayLabel(const QString &field) const;

    // Calculated fields: columns added after the query's own, filled by fn for each row when
    // the dataset opens or refreshes and when a row is posted. Takes effect at the next open.
    void setCalcFields(const QList<FieldDef> &fields, CalcFunction fn);
    const QList<FieldDef> &calcFields() const { return calcDefs_; }

    // --- navigation (rows counted in the order shown, from 0) ---
    int recordCount() const { return static_cast<int>(view_.size()); }
    bool isEmpty() const { return view_.empty(); }
    // 0-based current row; -1 when there is none.
    int currentRow() const { return current_; }
    // 1-based, 0 when there is no row.
    int recNo() const { return current_ + 1; }
    void setCurrentRow(int row);
    void setRecNo(int recNo) { setCurrentRow(recNo - 1); }
    void first();
    void prior();
    void next();
    void last();
    void moveBy(int distance);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }

    // Moves to the first row (in the order shown) whose fields equal the values; keyFields are
    // separated by ";" and keyValues is one value or a list with one value per field. Stays put
    // and returns false when no row matches.
    bool locate(const QString &keyFields, const QVariant &keyValues, LocateOptions options = {});
    // The row locate would move to, -1 when none; does not move.
    int findRow(const QString &keyFields, const QVariant &keyValues,
                LocateOptions options = {}) const;
    // The value of resultField in the row matching the keys; Null when none. Does not move.
    QVariant lookup(const QString &keyFields, const QVariant &keyValues,
                    const QString &resultField) const;

    // --- values of the current row (Null when there is none) ---
    QVariant value(const QString &field) const;
    QVariant value(int column) const;
    QVariant value(int row, int column) const;
    bool isNull(const QString &field) const;
    QString asString(const QString &field) const;
    qint64 asInteger(const QString &field) const;
    double asDouble(const QString &field) const;
    QDateTime asDateTime(const QString &field) const;
    QDate asDate(const QString &field) const { return asDateTime(field).date(); }
    bool asBool(const QString &field) const;
    // A value as text the way asString gives it.
    QString textOf(int row, int column) const;
    // A value as the farmer sees it: the field's display format, dates in the short date
    // format, numbers as held.
    QString displayText(int row, int column) const;

    // --- filter and sort ---
    void setFilter(const QString &jetCondition);
    const QString &filter() const { return filter_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

    // Local sort of the rows in memory, by several fields, each ascending or descending; empty
    // values first in ascending order; text compared without regard to case. Equal rows keep
    // the query's order. The current row stays current.
    void setSort(const QList<SortKey> &keys);
    const QList<SortKey> &sort() const { return sort_; }
    // The index-field notation "DateOfBirth:D;CowID:A" (":A" may be left out); a key that names
    // a local index ("AgeInMonths:A") sorts by that index's fields. Empty: the query's order.
    void setIndexFieldNames(const QString &fieldList);
    QString indexFieldNames() const { return indexSpec_; }
    // Named local indexes.
    void addIndex(const QString &name, const QString &fieldSpec);
    void setIndexName(const QString &name);
    static QList<SortKey> parseSortSpec(const QString &fieldList);

    // --- controls ---
    void disableControls() { ++disabled_; }
    // Never goes below zero; the last enable catches up on a row change made meanwhile.
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

    // --- editing the current row ---
    // Fields of the rows that a refresh finds again; default the base table's primary key.
    void setKeyFields(const QString &fields) { keyFields_ = fields; }
    // The one table rows are written back to; empty when the query has none.
    const QString &baseTable() const { return baseTable_; }
    bool canModify() const { return !baseTable_.isEmpty(); }
    void edit();
    // A new row, shown after the last one once posted.
    void append();
    // Sets a field of the row being edited; starts editing the current row when needed.
    void setValue(const QString &field, const QVariant &value);
    void setValue(int column, const QVariant &value);
    // Writes the row; raises DatabaseError (the row stays in edit) when the database refuses.
    void post();
    void cancel();
    // Deletes the current row from its table; raises DatabaseError on failure.
    void deleteRecord();

signals:
    void afterOpen();
    void afterClose();
    void afterScroll();
    void afterRefresh();
    void afterPost();
    void afterDelete();
    // The rows, their order or the columns changed: views reread everything.
    void dataReset();
    // One row's values changed (edit, post, cancel).
    void rowChanged(int row);

private:
    struct Column {
        QString name;
        QString declaredType;
        QString table;      // base table of a plain column
        QString originName; // its name in that table
        bool calculated = false;
    };

    friend class CalcRow;
    const QVariant *rowCells(int stored) const { return rows_.row(stored); }
    QVariant *rowCells(int stored) { return rows_.row(stored); }
    size_t stride() const { return columns_.size(); }
    int storedRow(int row) const { return view_.at(size_t(row)); }
    void requireOpen(const char *what) const;
    void bindParameters(Statement &st) const;
    QVariant parameterValue(const QString &name) const;
    void load();
    void findBaseTable();
    void computeRow(int stored);
    void rebuildView();
    void refilter();
    void showFromFirst();
    void moveTo(int row, bool atStart, bool atEnd);
    void dropRows();
    void applySort();
    void resetRows(int keepStored);
    void scrolled();
    void notifyDetails(bool force);
    void followMaster(bool force);
    void masterClosed();
    bool keyMatches(int column, const QVariant &cell, const QVariant &key,
                    LocateOptions options) const;
    QVariantList currentKey(QStringList *fields) const;
    void returnToKey(const QStringList &keyFields, const QVariantList &key, int oldRow);
    QVariant normalised(int column, const QVariant &value) const;
    QString whereForRow(const QVariant *original, QVariantList &binds) const;
    std::vector<int> changedColumns() const;
    void runNative(const QString &sql, const QVariantList &binds);
    void postInsert();
    void postUpdate();
    void checkBrowse();

    Database *db_ = nullptr;
    QString sql_;
    QHash<QString, QVariant> params_; // lower-case name without prefix
    QPointer<Dataset> master_;
    QList<QPair<QString, QString>> links_; // parameter, master field
    QVariantList linkValues_;              // master values of the last run
    std::vector<QPointer<Dataset>> details_;

    State state_ = State::Inactive;
    std::vector<Column> columns_;
    QHash<QString, int> fieldIndex_; // lower-case name -> column
    RowStore rows_;                  // stored rows, stride() values each
    std::vector<char> deleted_;      // per stored row
    std::vector<int> view_;          // shown rows -> stored rows
    int current_ = -1;
    bool bof_ = true;
    bool eof_ = true;

    QList<FieldDef> calcDefs_;
    CalcFunction calc_;

    QString filter_;
    bool filtered_ = false;
    QList<SortKey> sort_;
    QString indexSpec_;
    QHash<QString, QString> indexes_; // lower-case index name -> field fieldList

    int disabled_ = 0;
    bool pendingScroll_ = false;

    QString keyFields_;
    QString baseTable_;
    QStringList primaryKey_;                 // field names of the base table's key
    QHash<QString, QString> displayFormats_; // lower-case field -> mask
    QString dateDisplayFormat_;
    QHash<QString, QString> displayLabels_;

    std::vector<QVariant> buffer_; // the row being edited or inserted
    std::vector<char> changed_;    // per column, in the buffer
    int editStored_ = -1;
};

} // namespace qw::db

Q_DECLARE_OPERATORS_FOR_FLAGS(qw::db::LocateOptions)

/*
 * Runs a query through SQLite, keeps its rows in memory and gives them out as a cursor with
 * filter, sort, calculated fields and editing. load() reads the rows into a store, and view_ lists
 * the stored rows that are shown, in display order, so filtering, sorting and deleting move
 * indexes and not cells. An edit works on buffer_ while the stored row keeps the values read;
 * post() writes the changed fields to the base table and then brings store and view up to date.
 * Moves end in scrolled(), which makes detail datasets bound to this one read their rows again
 * when their link values differ.
 */
#include "core/db/Dataset.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/DisplayFormat.h"
#include "core/Errors.h"
#include "core/db/ColumnTypes.h"
#include "core/db/Database.h"
#include "core/db/Jet.h"

#include <QSet>
#include <sqlite3.h>
#include <algorithm>
#include <cmath>

namespace qw::db {
namespace {

// Doubles the quotes inside the name, so that it stays one identifier in the SQL: a"b becomes
// "a""b".
QString quoteId(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Bool counts as a number here, so true sorts and compares as 1. Code that needs a Bool treated
// otherwise has to test for it before calling this.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: return true;
    default: return false;
    }
}

// Whatever isNumber accepts except the two floating types, hence Bool as well. Callers use it to
// keep whole numbers in 64 bits and not pass them through a double.
bool isInteger(const QVariant &v)
{
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Order of two values in a local sort: Null first, numbers before text (as SQLite orders them),
// text without regard to case.
int compareCells(const QVariant &a, const QVariant &b)
{
    const bool an = isNullValue(a);
    const bool bn = isNullValue(b);
    // Two Nulls are equal, so the stable sort in applySort leaves such rows in the order they had.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const bool anum = isNumber(a);
    const bool bnum = isNumber(b);
    if (anum && bnum) {
        // Whole numbers are compared as such because a double holds them exactly only up to 2^53:
        // 9007199254740992 and 9007199254740993 would come out equal.
        if (isInteger(a) && isInteger(b)) {
            const qlonglong x = a.toLongLong();
            const qlonglong y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (anum != bnum)
        return anum ? -1 : 1;
    // Two blobs are ordered by their bytes; turning them into text first could make different ones
    // look alike.
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray) {
        const QByteArray x = a.toByteArray();
        const QByteArray y = b.toByteArray();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

// Splits a field list at semicolons, trims the parts and drops blank ones: "Herd; ;Name " gives
// Herd and Name. A blank list gives an empty result, which findRow takes as nothing to look for.
QStringList splitFields(const QString &fields)
{
    QStringList out;
    for (const QString &f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = f.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Brings the key values of a search into one list. A single value becomes a list of one; a string
// list is spread out only when several fields are searched, and for one field it stays a single
// value. The caller checks that the number of values fits the number of fields.
QVariantList keyList(const QVariant &values, qsizetype count)
{
    if (values.typeId() == QMetaType::QVariantList)
        return values.toList();
    if (values.typeId() == QMetaType::QStringList && count > 1) {
        QVariantList out;
        for (const QString &s : values.toStringList())
            out << s;
        return out;
    }
    return QVariantList{values};
}

// The named parameters of a statement in the order SQLite numbers them: by first appearance,
// outside quoted text, bracketed names and #date# literals.
QStringList parameterNamesInOrder(const QString &sql)
{
    // A name that comes again is not added again, since SQLite gives both places one number: "a =
    // :x AND b = ':y' AND c = :x" gives just x. The result has to stay in step with that
    // numbering, because execSql passes its values by position.
    QStringList names;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')
            || c == QLatin1Char('#')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            // A doubled quote needs no special case: in 'it''s' the scan stops at the first inner
            // quote, and the second one at once opens a new literal that ends at the last quote.
            // Without a closing character j reaches n and the outer loop ends.
            while (j < n && sql.at(j) != close)
                ++j;
            if (c == QLatin1Char('#') && j >= n)
                continue; // a lone # is no literal
            i = j;
            continue;
        }
        if (c == QLatin1Char('?')) {
            // A nameless mark takes up a position of its own, so an empty entry keeps the names
            // after it at their right places.
            names << QString();
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < n
            && (sql.at(i + 1).isLetterOrNumber() || sql.at(i + 1) == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toLower();
            if (!names.contains(name))
                names << name;
            // One short of the character after the name, as the loop's own step moves on to it;
            // otherwise that character would be skipped, and it may open a quoted text.
            i = j - 1;
        }
    }
    return names;
}

// The day serial under which dates are stored. Meant for values already known to be a QDate or
// QDateTime; both callers test the type first.
double serialOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return toSerial(v.toDate());
    return toSerial(v.toDateTime());
}

// Typed reading of a value as a field's AsFloat, AsInteger and AsBoolean read it: Null is 0 or
// false, a real rounds half to even to a whole number, text that is not a number raises.
double doubleOf(const QVariant &v)
{
    if (isNullValue(v))
        return 0;
    if (isNumber(v))
        return v.toDouble();
    bool ok = false;
    const QString text = v.toString().trimmed();
    const double d = text.toDouble(&ok);
    if (!ok)
        throw DatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return d;
}

qint64 integerOf(const QVariant &v)
{
    // Whole numbers skip the way through double, so large ones stay exact. Other values are
    // rounded by nearbyint in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return isInteger(v) ? v.toLongLong() : qint64(std::nearbyint(doubleOf(v)));
}

// Accepts true and yes in either case, -1 and 1; other text is false without an error. Text "2" is
// therefore false, while boolOf takes the number 2 as true.
bool textIsTrue(const QString &text)
{
    const QString t = text.trimmed();
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
           || t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1")
           || t == QLatin1String("1");
}

// Any number but zero is true, which covers both the -1 that normalised stores for yes and a plain
// 1.
bool boolOf(const QVariant &v)
{
    if (isNullValue(v))
        return false;
    return isNumber(v) ? v.toDouble() != 0 : textIsTrue(v.toString());
}

} // namespace

// --- CalcRow -----------------------------------------------------------------------------------

QVariant CalcRow::value(const QString &field) const
{
    // cells_ points either at a row in the store (computeRow) or at the edit buffer (append,
    // setValue), so one calculation function serves both. An unknown field raises.
    return cells_[dataset_.checkedFieldIndex(field)];
}

bool CalcRow::isNull(const QString &field) const
{
    return isNullValue(value(field));
}

double CalcRow::asDouble(const QString &field) const
{
    return doubleOf(value(field));
}

qint64 CalcRow::asInteger(const QString &field) const
{
    return integerOf(value(field));
}

QString CalcRow::asString(const QString &field) const
{
    // The plain text of the value. Unlike Dataset::asString it does not go through valueText, so a
    // date stored as a serial comes out as its number.
    return value(field).toString();
}

QDateTime CalcRow::asDateTime(const QString &field) const
{
    return variantToDateTime(value(field));
}

void CalcRow::set(const QString &field, const QVariant &value)
{
    // Stored as given, without the conversion that normalised does for setValue: a calculation
    // that sets a date or a yes/no field must supply the form it wants held.
    cells_[dataset_.checkedFieldIndex(field)] = value;
}

// --- Dataset -----------------------------------------------------------------------------------

Dataset::Dataset(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

Dataset::Dataset(Database *db, const QString &name, QObject *parent) : Dataset(name, parent)
{
    db_ = db;
}

// Takes this dataset off its master's list. The QPointer entries can still be matched by address
// here, since Qt clears them only later, in the QObject destructor.
Dataset::~Dataset()
{
    if (master_)
        std::erase_if(master_->details_, [this](const QPointer<Dataset> &d) { return d == this; });
}

// Only the text is kept. Rows already held stay as they are until load() runs again, through
// open(), refresh() or a move of the master.
void Dataset::setSql(const QString &jetSql)
{
    sql_ = jetSql;
}

void Dataset::addSql(const QString &line)
{
    // The line break keeps the last word of one line and the first of the next apart, as in "FROM
    // Cows" followed by "WHERE".
    if (!sql_.isEmpty())
        sql_ += QLatin1Char('\n');
    sql_ += line;
}

// ":Farm", "Farm" and "farm" all name one parameter, kept in lower case without the colon, which
// is the form parameterValue is asked for. The value is used when the statement is next bound;
// rows already read do not change.
void Dataset::setParam(const QString &name, const QVariant &value)
{
    QString key = name.toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    params_.insert(key, value);
}

QVariant Dataset::param(const QString &name) const
{
    QString key = name.toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    // Goes through parameterValue, so for a parameter linked to a master field this returns the
    // master's present value and not what setParam stored.
    return parameterValue(key);
}

// The short form for links where the parameter has the same name as the master's field.
void Dataset::setMaster(Dataset *master, const QStringList &fields)
{
    QList<QPair<QString, QString>> links;
    for (const QString &f : fields)
        links.append({f, f});
    setMaster(master, links);
}

void Dataset::setMaster(Dataset *master, const QList<QPair<QString, QString>> &paramToField)
{
    // Leaves the old master's list before joining the new one; otherwise the old master would go
    // on driving this dataset.
    if (master_)
        std::erase_if(master_->details_, [this](const QPointer<Dataset> &d) { return d == this; });
    master_ = master;
    links_ = paramToField;
    // Forgotten so that the next followMaster finds a difference and reads the rows again. Nothing
    // is read here.
    linkValues_.clear();
    if (master)
        master->details_.push_back(this);
}

// The word passed completes the message, as in "cannot edit a closed dataset".
void Dataset::requireOpen(const char *what) const
{
    if (!isOpen())
        throw DatabaseError(QStringLiteral("%1: cannot %2 a closed dataset.")
                                .arg(name(), QString::fromLatin1(what)));
}

// A linked parameter comes from the master's current row and goes before any value set by setParam
// under the same name. While the master is being edited this is the value in its edit buffer.
QVariant Dataset::parameterValue(const QString &key) const
{
    for (const auto &link : links_) {
        if (link.first.compare(key, Qt::CaseInsensitive) == 0) {
            // Without a master row the parameter is Null, and a condition such as "Herd = :Herd"
            // then holds for no row, so the detail comes up empty.
            if (!master_ || !master_->isOpen() || master_->currentRow() < 0)
                return {};
            const int column = master_->fieldIndex(link.second);
            return column < 0 ? QVariant() : master_->value(column);
        }
    }
    return params_.value(key);
}

void Dataset::bindParameters(Statement &st) const
{
    const int count = st.parameterCount();
    for (int i = 1; i <= count; ++i) {
        QString name = st.parameterName(i);
        // SQLite reports the name with its leading mark, ":herd"; the parameter table holds it
        // without.
        if (!name.isEmpty())
            name.remove(0, 1);
        st.bind(i, parameterValue(name.toLower()));
    }
}

// Reads the query and replaces the rows held. Columns and rows are gathered in local variables
// first, so a query that cannot be prepared or fails while stepping leaves the old rows in place
// for refresh(). It leaves state_ alone and current_ at -1; the caller must set both afterwards.
void Dataset::load()
{
    if (!db_ || !db_->isOpen())
        throw DatabaseError(QStringLiteral("The database is not open."));
    Statement st = jet::prepare(*db_, sql_);
    bindParameters(st);

    std::vector<Column> columns;
    QHash<QString, int> index;
    const int n = st.columnCount();
    columns.reserve(size_t(n + calcDefs_.size()));
    auto addColumn = [&](Column column) {
        // A repeated name (SELECT t.*, ..., *) gets a suffix, the first keeps the name.
        QString name = column.name;
        // Tries _1, _2 and so on until the name is free, without regard to case, because
        // fieldIndex looks names up in lower case. Three columns called Name become Name, Name_1
        // and Name_2.
        for (int k = 1; index.contains(name.toLower()); ++k)
            name = column.name + QLatin1Char('_') + QString::number(k);
        column.name = name;
        index.insert(name.toLower(), int(columns.size()));
        columns.push_back(std::move(column));
    };
    for (int c = 0; c < n; ++c) {
        Column column;
        column.name = st.columnName(c);
        column.declaredType = st.declaredType(c);
        column.table = st.tableName(c);
        // SQLite gives no origin for an expression. The empty name that results is what makes
        // isWritable refuse the column.
        const char *origin = sqlite3_column_origin_name(st.handle(), c);
        column.originName = origin ? QString::fromUtf8(origin) : QString();
        addColumn(std::move(column));
    }
    // Calculated columns come after those of the query, so column c of the statement is cell c of
    // the row. The loops below and refreshRows rely on this.
    for (const FieldDef &def : calcDefs_)
        addColumn(Column{def.name, def.declaredType, {}, {}, true});

    const size_t width = columns.size();
    RowStore rows(width);
    while (st.step()) {
        // The cells are built in place in the store's memory, the calculated ones as Null, so that
        // the whole width holds valid values before commit().
        QVariant *cells = rows.room();
        for (int c = 0; c < n; ++c)
            new (cells + c) QVariant(st.value(c));
        for (size_t c = size_t(n); c < width; ++c)
            new (cells + c) QVariant();
        rows.commit();
    }
    const int count = rows.count();

    // What the rows were read for; followMaster compares the master's values with this to see
    // whether they are still the right ones.
    QVariantList links;
    for (const auto &link : links_)
        links << parameterValue(link.first.toLower());

    // From here on the new result replaces the old one. deleted_ runs parallel to the stored rows
    // and has to be sized with them.
    columns_ = std::move(columns);
    fieldIndex_ = std::move(index);
    rows_ = std::move(rows);
    deleted_.assign(size_t(count), 0);
    linkValues_ = links;
    buffer_.clear();
    changed_.clear();
    editStored_ = -1;
    // Only now, since a calculation looks its fields up in fieldIndex_ and reads its cells from
    // rows_, which both have to be the new ones.
    if (calc_) {
        for (int s = 0; s < count; ++s)
            computeRow(s);
    }
    findBaseTable();
    view_.clear();
    current_ = -1;
    rebuildView();
}

// Finds the table that edits go to: that of the first query column that comes from a table. In a
// join the order of the selected columns therefore decides which table can be changed. With no
// such column baseTable_ stays empty, and inserting and deleting raise.
void Dataset::findBaseTable()
{
    baseTable_.clear();
    primaryKey_.clear();
    for (const Column &c : columns_) {
        if (!c.calculated && !c.table.isEmpty()) {
            baseTable_ = c.table;
            break;
        }
    }
    if (baseTable_.isEmpty())
        return;
    // The key columns of the base table, when the query selects all of them.
    QStringList keyColumns;
    Statement info = db_->prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteId(baseTable_)));
    QList<QPair<int, QString>> ordered;
    while (info.step()) {
        // Column 5 of table_info is the column's place in the primary key, counted from 1, and 0
        // for a column outside it; column 1 is its name. Sorting by that place gives the key in
        // its declared order.
        const int pk = int(info.value(5).toLongLong());
        if (pk > 0)
            ordered.append({pk, info.value(1).toString()});
    }
    std::sort(ordered.begin(), ordered.end());
    for (const auto &p : ordered)
        keyColumns << p.second;
    QStringList fields;
    for (const QString &key : keyColumns) {
        QString found;
        for (const Column &c : columns_) {
            if (!c.calculated && c.table.compare(baseTable_, Qt::CaseInsensitive) == 0
                && c.originName.compare(key, Qt::CaseInsensitive) == 0) {
                found = c.name;
                break;
            }
        }
        if (found.isEmpty())
            return; // not all of the key is selected: rows are matched on all their values
        fields << found;
    }
    // These are the dataset's names, which may carry a suffix such as _1, and not the table's;
    // whereForRow turns them back through originName. A table without a declared key leaves the
    // list empty.
    primaryKey_ = fields;
}

// Works out the calculated fields of one stored row. They are set to Null first, so that a field
// the function leaves alone does not keep the result of earlier values.
void Dataset::computeRow(int stored)
{
    if (!calc_)
        return;
    QVariant *cells = rowCells(stored);
    for (size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].calculated)
            cells[c] = QVariant();
    CalcRow row(*this, cells);
    calc_(row);
}

// Lists the stored rows that are not deleted and pass the filter, in storage order, and then sorts
// them. current_ is not adjusted, although its row number may now mean another row: each caller
// has to place it again.
void Dataset::rebuildView()
{
    view_.clear();
    view_.reserve(size_t(rows_.count()));
    std::unique_ptr<jet::RowFilter> rowFilter;
    if (filtered_ && !filter_.trimmed().isEmpty()) {
        if (!db_)
            throw DatabaseError(QStringLiteral("The database is not open."));
        // The filter gets the field names in column order, and below the cells in that same order,
        // calculated ones included, so a condition may also use calculated fields.
        rowFilter = std::make_unique<jet::RowFilter>(*db_, filter_, fieldNames());
    }
    QVariantList row;
    const size_t width = stride();
    for (int s = 0; s < rows_.count(); ++s) {
        if (deleted_[size_t(s)])
            continue;
        if (rowFilter) {
            row.clear();
            const QVariant *cells = rowCells(s);
            for (size_t c = 0; c < width; ++c)
                row.append(cells[c]);
            if (!rowFilter->matches(row))
                continue;
        }
        view_.push_back(s);
    }
    applySort();
}

void Dataset::applySort()
{
    if (sort_.isEmpty() || view_.empty())
        return;
    // The fields are looked up once and not at each comparison; an unknown one raises before any
    // row has moved.
    std::vector<std::pair<int, bool>> keys;
    for (const SortKey &k : sort_)
        keys.emplace_back(checkedFieldIndex(k.field), k.descending);
    // The sort is stable, so rows equal in all keys stay in the order of the query.
    std::stable_sort(view_.begin(), view_.end(), [&](int x, int y) {
        const QVariant *a = rowCells(x);
        const QVariant *b = rowCells(y);
        for (const auto &[column, descending] : keys) {
            const int c = compareCells(a[column], b[column]);
            // Descending turns the whole order round, Nulls included: they come first when
            // ascending and last when descending.
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    });
}

// Rebuilds the rows shown and keeps keepStored current when it is still shown.
void Dataset::resetRows(int keepStored)
{
    const int old = current_;
    rebuildView();
    current_ = -1;
    if (keepStored >= 0) {
        const auto it = std::find(view_.begin(), view_.end(), keepStored);
        if (it != view_.end())
            current_ = int(it - view_.begin());
    }
    // When that row is gone, the one now at the old place is taken: from row 7 with five rows
    // left, old clamps to 4, the last. With no current row before, -1 clamps to the first.
    if (current_ < 0 && !view_.empty())
        current_ = std::clamp(old, 0, int(view_.size()) - 1);
    bof_ = eof_ = view_.empty();
    emit dataReset();
}

void Dataset::open()
{
    if (isOpen())
        return;
    // load() may fail after it has put the new rows in place, for instance on a filter that cannot
    // be read, so what it left is cleared and the dataset stays closed.
    try {
        load();
    } catch (...) {
        columns_.clear();
        fieldIndex_.clear();
        rows_.clear();
        view_.clear();
        throw;
    }
    showFromFirst();
}

// The rows just read, shown from the first: details follow, then the signals.
void Dataset::showFromFirst()
{
    // The state is set before the signals, so handlers find an open dataset. Details follow before
    // afterOpen, so a handler of that signal already sees detail rows that belong to the first
    // row.
    state_ = State::Browse;
    current_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    emit dataReset();
    notifyDetails(true);
    emit afterOpen();
    scrolled();
}

// Forgets the rows held and any edit in progress.
void Dataset::dropRows()
{
    // The columns and their index are kept, so field names can still be asked for after the rows
    // are gone.
    buffer_.clear();
    changed_.clear();
    editStored_ = -1;
    rows_.clear();
    deleted_.clear();
    view_.clear();
    current_ = -1;
    bof_ = eof_ = true;
}

// Closes without saving: an edit in progress is thrown away, not posted. Callers that want it kept
// must call post() first.
void Dataset::close()
{
    if (!isOpen())
        return;
    dropRows();
    state_ = State::Inactive;
    // Otherwise enableControls would later send a scroll for rows that no longer exist.
    pendingScroll_ = false;
    emit dataReset();
    for (const auto &d : details_)
        if (d)
            d->masterClosed();
    emit afterClose();
}

void Dataset::refresh()
{
    if (!isOpen())
        return;
    // An edit in progress is posted first, as load() would discard it.
    checkBrowse();
    QStringList keyFields;
    // Key and row number have to be taken now; load() resets current_ to -1.
    const QVariantList key = currentKey(&keyFields);
    const int old = current_;
    load();
    state_ = State::Browse;
    returnToKey(keyFields, key, old);
}

// After the rows were read again: back on the row of the key the cursor stood on, else on the
// row at its old place (the last when fewer are left), and every view and detail told.
void Dataset::returnToKey(const QStringList &keyFields, const QVariantList &key, int oldRow)
{
    // The key is empty when there was no current row or no usable key; then the old place alone
    // decides. The search covers shown rows only, so a row that the filter now hides counts as
    // gone.
    int row = key.isEmpty() ? -1 : findRow(keyFields.join(QLatin1Char(';')), QVariant(key));
    if (row < 0 && !view_.empty())
        row = std::clamp(oldRow, 0, int(view_.size()) - 1);
    current_ = row;
    bof_ = eof_ = view_.empty();
    emit dataReset();
    notifyDetails(true);
    emit afterRefresh();
    scrolled();
}

// Reads only the rows with the given keys again and leaves the other stored rows alone. False
// means that nothing was done: the dataset is not open and browsing, the database is closed, or
// the key field is unknown or calculated. An empty key list is a success with nothing to do.
bool Dataset::refreshRows(const QString &keyField, const QVariantList &keys)
{
    if (!isOpen() || state_ != State::Browse || !db_ || !db_->isOpen())
        return false;
    const int keyColumn = fieldIndex(keyField);
    if (keyColumn < 0 || columns_[size_t(keyColumn)].calculated)
        return false;
    if (keys.isEmpty())
        return true;
    QStringList marks;
    for (int k = 0; k < keys.size(); ++k)
        marks << QStringLiteral(":qwRefreshKey%1").arg(k);
    // The query as it stands, restricted to the keys; its columns come in the same order.
    const QString native = QStringLiteral("SELECT * FROM (%1) WHERE %2 IN (%3)")
                               .arg(jet::translate(sql_), quoteId(columns_[size_t(keyColumn)].name),
                                    marks.join(QLatin1Char(',')));
    Statement st = db_->prepare(native);
    for (int i = 1; i <= st.parameterCount(); ++i) {
        QString name = st.parameterName(i);
        if (!name.isEmpty())
            name.remove(0, 1);
        // The twelve letters of the prefix are cut off to get the key's position: "qwRefreshKey7"
        // takes keys.at(7). The query's own parameters are bound as in bindParameters.
        if (name.startsWith(QLatin1String("qwRefreshKey")))
            st.bind(i, keys.at(name.mid(12).toInt()));
        else
            st.bind(i, parameterValue(name.toLower()));
    }
    const int n = st.columnCount();
    const size_t width = stride();

    QStringList currentFields;
    const QVariantList current = currentKey(&currentFields);
    // The stored rows of each key, in storage order.
    QHash<QString, std::vector<int>> stored;
    // Keys are matched as upper-case text, so the number 12 and the text "12" are one key,
    // whichever type the caller passes.
    const auto keyText = [](const QVariant &v) { return v.toString().toUpper(); };
    QSet<QString> wanted;
    for (const QVariant &key : keys)
        wanted.insert(keyText(key));
    for (int s = 0; s < rows_.count(); ++s)
        if (!deleted_[size_t(s)]) {
            const QString key = keyText(rowCells(s)[keyColumn]);
            if (wanted.contains(key))
                stored[key].push_back(s);
        }
    // How many stored rows of each key have been overwritten so far. If three rows are held for a
    // key and the query gives two, two are overwritten and the third is marked deleted below; if
    // it gives four, the fourth is added at the end of the store.
    QHash<QString, size_t> used;
    while (st.step()) {
        const QString key = keyText(st.value(keyColumn));
        std::vector<int> &old = stored[key];
        size_t &next = used[key];
        int target;
        if (next < old.size()) {
            target = old[next++];
        } else {
            QVariant *cells = rows_.room();
            for (size_t c = 0; c < width; ++c)
                new (cells + c) QVariant();
            rows_.commit();
            deleted_.push_back(0);
            target = rows_.count() - 1;
        }
        QVariant *cells = rowCells(target);
        // Only the query's columns are copied; the calculated cells after them are filled by
        // computeRow, which needs the new values in place.
        for (int c = 0; c < n && size_t(c) < width; ++c)
            cells[c] = st.value(c);
        computeRow(target);
    }
    // Rows of a key the query no longer gives.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        for (size_t i = used.value(it.key()); i < it.value().size(); ++i)
            deleted_[size_t(it.value()[i])] = 1;

    const int old = current_;
    // Changed values may alter which rows pass the filter and how they sort, so the whole view is
    // built again before the cursor goes back to its key.
    rebuildView();
    returnToKey(currentFields, current, old);
    return true;
}

// Runs the text as a statement and returns what jet::exec gives. The rows held, if there are any,
// are neither used nor changed.
int Dataset::execSql()
{
    if (!db_ || !db_->isOpen())
        throw DatabaseError(QStringLiteral("The database is not open."));
    QVariantList values;
    for (const QString &name : parameterNamesInOrder(sql_))
        values << parameterValue(name);
    return jet::exec(*db_, sql_, values);
}

// The key values of the current row, with key fields set by name going before the primary key that
// findBaseTable found. The result is empty without a current row, without a key, or when a key
// field is missing, and *fields is left untouched in the first and last of these cases.
QVariantList Dataset::currentKey(QStringList *fields) const
{
    if (current_ < 0)
        return {};
    QStringList names = keyFields_.isEmpty() ? primaryKey_ : splitFields(keyFields_);
    QVariantList values;
    for (const QString &f : names) {
        const int column = fieldIndex(f);
        if (column < 0)
            return {};
        values << value(current_, column);
    }
    *fields = names;
    return values;
}

// --- fields ------------------------------------------------------------------------------------

QStringList Dataset::fieldNames() const
{
    QStringList names;
    names.reserve(qsizetype(columns_.size()));
    for (const Column &c : columns_)
        names << c.name;
    return names;
}

// Looks the name up without regard to case; -1 when there is no such field. checkedFieldIndex is
// the variant that raises.
int Dataset::fieldIndex(const QString &field) const
{
    return fieldIndex_.value(field.toLower(), -1);
}

int Dataset::checkedFieldIndex(const QString &field) const
{
    const int column = fieldIndex(field);
    if (column < 0)
        throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(name(), field));
    return column;
}

// Judged by the declared type alone. The result of an expression has none and is not seen as a
// date here; displayText helps itself with the mask.
bool Dataset::isDateField(int column) const
{
    return types::isDate(columns_.at(size_t(column)).declaredType);
}

bool Dataset::isYesNoField(int column) const
{
    return types::isYesNo(columns_.at(size_t(column)).declaredType);
}

// A column can be written when it is not calculated and comes straight from a column of the base
// table. Expressions and columns of joined tables fail one of these tests and are read-only.
bool Dataset::isWritable(int column) const
{
    const Column &c = columns_.at(size_t(column));
    return !c.calculated && !baseTable_.isEmpty() && !c.originName.isEmpty()
           && c.table.compare(baseTable_, Qt::CaseInsensitive) == 0;
}

void Dataset::setDisplayFormat(const QString &field, const QString &mask)
{
    displayFormats_.insert(field.toLower(), mask);
    // The values are unchanged, but their text is not, so views are told to draw everything again.
    emit dataReset();
}

QString Dataset::displayFormat(const QString &field) const
{
    return displayFormats_.value(field.toLower());
}

void Dataset::setDateDisplayFormat(const QString &mask)
{
    dateDisplayFormat_ = mask;
    emit dataReset();
}

void Dataset::setDisplayLabel(const QString &field, const QString &label)
{
    displayLabels_.insert(field.toLower(), label);
}

QString Dataset::displayLabel(const QString &field) const
{
    // A field without a label is shown under the name asked for, in the caller's spelling.
    return displayLabels_.value(field.toLower(), field);
}

// To be called before open(): the columns are added in load(), whereas the function is in force at
// once and would look for fields that are not there yet.
void Dataset::setCalcFields(const QList<FieldDef> &fields, CalcFunction fn)
{
    calcDefs_ = fields;
    calc_ = std::move(fn);
}

// --- navigation --------------------------------------------------------------------------------

void Dataset::scrolled()
{
    // With controls disabled a move is only noted, so a loop over many rows ends in one scroll
    // when enableControls runs. Until then the details stay on the rows they had.
    if (controlsDisabled()) {
        pendingScroll_ = true;
        return;
    }
    pendingScroll_ = false;
    notifyDetails(false);
    emit afterScroll();
}

// Calls nest, and the last one to match a disable sends the scroll that was held back. A call
// without a disable before it does nothing.
void Dataset::enableControls()
{
    if (disabled_ == 0)
        return;
    if (--disabled_ == 0 && pendingScroll_)
        scrolled();
}

void Dataset::notifyDetails(bool force)
{
    // A copy: a detail's handlers may add or remove details.
    const auto details = details_;
    for (const auto &d : details)
        if (d && d->isOpen())
            d->followMaster(force);
}

void Dataset::followMaster(bool force)
{
    QVariantList values;
    for (const auto &link : links_)
        values << parameterValue(link.first.toLower());
    // Moving between master rows with the same link values costs no query. force is used when the
    // master itself was read anew, since the detail's rows may then have changed too.
    if (!force && values == linkValues_)
        return;
    // Posted before load(), which would drop the edit buffer.
    checkBrowse();
    load();
    showFromFirst();
}

void Dataset::masterClosed()
{
    if (!isOpen())
        return;
    dropRows();
    // The dataset stays open with no rows, and that is what lets notifyDetails reach it and fill
    // it when the master opens again.
    state_ = State::Browse;
    linkValues_.clear();
    emit dataReset();
    for (const auto &d : details_)
        if (d)
            d->masterClosed();
}

// Makes row current with the given end flags; the scroll signals come only when the row changed.
void Dataset::moveTo(int row, bool atStart, bool atEnd)
{
    // A pending edit is saved before the cursor leaves its row. If posting raises, the cursor
    // stays where it is.
    checkBrowse();
    if (view_.empty()) {
        bof_ = eof_ = true;
        return;
    }
    const bool moved = row != current_;
    current_ = row;
    bof_ = atStart;
    eof_ = atEnd;
    if (moved)
        scrolled();
}

void Dataset::setCurrentRow(int row)
{
    // Out-of-range numbers go to the nearest end, and neither end flag is set, even on the first
    // or last row: the flags tell of an attempt to pass the end or a call of first() or last().
    if (!view_.empty())
        moveTo(std::clamp(row, 0, int(view_.size()) - 1), false, false);
}

void Dataset::first()
{
    moveTo(0, true, false);
}

void Dataset::last()
{
    // With no rows this passes -1, which moveTo never uses because it returns on an empty view
    // first.
    moveTo(int(view_.size()) - 1, false, true);
}

void Dataset::next()
{
    // Done before current_ is read, since posting into a sorted or filtered view can move the row.
    checkBrowse();
    // On the last row the cursor stays and only eof_ is set, so a loop that calls next() until the
    // end handles the last row before it stops.
    if (current_ + 1 < int(view_.size()))
        moveTo(current_ + 1, false, false);
    else
        eof_ = true;
}

void Dataset::prior()
{
    checkBrowse();
    if (current_ > 0)
        moveTo(current_ - 1, false, false);
    else
        bof_ = true;
}

void Dataset::moveBy(int distance)
{
    if (view_.empty())
        return;
    const int target = current_ + distance;
    const int end = int(view_.size()) - 1;
    // The last two arguments are separate conditions, target below 0 and target above end. With
    // ten rows, row 7 moved by 5 aims at 12, stops at 9 and sets eof_; moved by 2 it lands on 9
    // without setting it.
    moveTo(std::clamp(target, 0, end), target<0, target> end);
}

// Compares one cell with a search key by the key's type, converting between numbers and text where
// they differ. A Null key finds Null cells only, and a Null cell matches no other key.
bool Dataset::keyMatches(int column, const QVariant &cell, const QVariant &key,
                         LocateOptions options) const
{
    if (isNullValue(key))
        return isNullValue(cell);
    if (isNullValue(cell))
        return false;
    switch (key.typeId()) {
    case QMetaType::QDate:
    // Dates are held as day serials, so the key is turned into one. The match is exact: a date
    // without a time does not find a cell that has a time of day.
    case QMetaType::QDateTime: return isNumber(cell) && cell.toDouble() == serialOf(key);
    case QMetaType::Bool:
        // Any number but zero matches true, so a stored -1 is found. Testing for Bool before the
        // general number case matters, because there true would be compared as 1.
        return isNumber(cell) ? (cell.toDouble() != 0) == key.toBool()
                              : cell.toString().compare(key.toBool() ? QLatin1String("true")
                                                                     : QLatin1String("false"),
                                                        Qt::CaseInsensitive)
                                    == 0;
    default: break;
    }
    if (isNumber(key)) {
        if (isNumber(cell))
            return cell.toDouble() == key.toDouble();
        bool ok = false;
        // Text that reads as the same number matches: a cell "007" is found by the key 7.
        const double d = cell.toString().trimmed().toDouble(&ok);
        return ok && d == key.toDouble();
    }
    const QString text = key.toString();
    if (isNumber(cell)) {
        if (isDateField(column)) {
            // A date typed as the farmer writes it, else as stored text (ISO).
            QDateTime when = parseLocalDateTime(text);
            if (!when.isValid())
                when = variantToDateTime(text);
            return when.isValid() && cell.toDouble() == toSerial(when);
        }
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        return ok && d == cell.toDouble();
    }
    const Qt::CaseSensitivity cs =
        options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The case and partial options work only here, text against text. With the partial option an
    // empty key matches any text that is not Null.
    const QString held = cell.toString();
    return options.testFlag(LocateOption::PartialKey) ? held.startsWith(text, cs)
                                                      : held.compare(text, cs) == 0;
}

// Searches the shown rows from the first and returns a row number in the view, or -1. Rows hidden
// by the filter are not found. A closed dataset or a blank field list gives -1, while an unknown
// field or a wrong number of values raises.
int Dataset::findRow(const QString &keyFields, const QVariant &keyValues,
                     LocateOptions options) const
{
    if (!isOpen())
        return -1;
    const QStringList fields = splitFields(keyFields);
    if (fields.isEmpty())
        return -1;
    const QVariantList keys = keyList(keyValues, fields.size());
    if (keys.size() != fields.size())
        throw DatabaseError(QStringLiteral("%1: %2 key values given for %3 fields")
                                .arg(name())
                                .arg(keys.size())
                                .arg(fields.size()));
    std::vector<int> columns;
    for (const QString &f : fields)
        columns.push_back(checkedFieldIndex(f));
    for (int row = 0; row < int(view_.size()); ++row) {
        bool all = true;
        for (size_t k = 0; k < columns.size() && all; ++k)
            all = keyMatches(columns[k], value(row, columns[k]), keys.at(qsizetype(k)), options);
        if (all)
            return row;
    }
    return -1;
}

// A pending edit is posted even when nothing is found afterwards; the cursor moves only on
// success.
bool Dataset::locate(const QString &keyFields, const QVariant &keyValues, LocateOptions options)
{
    checkBrowse();
    const int row = findRow(keyFields, keyValues, options);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

// Reads a field of another row without moving the cursor or posting an edit. Null stands both for
// a row not found and for an empty field, and resultField is checked only when a row was found.
QVariant Dataset::lookup(const QString &keyFields, const QVariant &keyValues,
                         const QString &resultField) const
{
    const int row = findRow(keyFields, keyValues);
    return row < 0 ? QVariant() : value(row, checkedFieldIndex(resultField));
}

// --- values ------------------------------------------------------------------------------------

QVariant Dataset::value(int column) const
{
    if (column < 0 || size_t(column) >= columns_.size())
        throw DatabaseError(QStringLiteral("%1: no field number %2").arg(name()).arg(column));
    // During an edit or insert the current row is the buffer, so code that reads a field sees what
    // was just set and not what is stored.
    if ((state_ == State::Edit || state_ == State::Insert) && !buffer_.empty())
        return buffer_[size_t(column)];
    if (current_ < 0)
        return {};
    return rowCells(storedRow(current_))[column];
}

// Reads a row of the view, which must be an existing row and column. Only an edited row is taken
// from the buffer; a row being inserted has no number in the view yet.
QVariant Dataset::value(int row, int column) const
{
    if (state_ == State::Edit && row == current_ && !buffer_.empty())
        return buffer_[size_t(column)];
    return rowCells(storedRow(row))[column];
}

QVariant Dataset::value(const QString &field) const
{
    return value(checkedFieldIndex(field));
}

bool Dataset::isNull(const QString &field) const
{
    return isNullValue(value(field));
}

// The text of a value for use in code: yes/no reads True or False here, whereas displayText shows
// Yes or No. A yes/no column holding something other than a number falls through to its plain
// text.
QString valueText(const QVariant &v, const QString &declaredType)
{
    if (isNullValue(v))
        return {};
    if (types::isDate(declaredType))
        return displayDate(variantToDateTime(v));
    if (types::isYesNo(declaredType) && isNumber(v))
        return v.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return displayNumber(v.toDouble());
    return v.toString();
}

QString Dataset::textOf(int row, int column) const
{
    // For the current row value(column) also covers an insert into an empty dataset, where row is
    // -1 and must not be used to look into the view.
    const QVariant v = row == current_ ? value(column) : value(row, column);
    return valueText(v, columns_.at(size_t(column)).declaredType);
}

QString Dataset::asString(const QString &field) const
{
    const int column = checkedFieldIndex(field);
    // Without a row the text is empty; an insert is the exception, since its values are in the
    // buffer while current_ may be -1.
    return current_ < 0 && state_ != State::Insert ? QString() : textOf(current_, column);
}

qint64 Dataset::asInteger(const QString &field) const
{
    return integerOf(value(field));
}

double Dataset::asDouble(const QString &field) const
{
    return doubleOf(value(field));
}

QDateTime Dataset::asDateTime(const QString &field) const
{
    return variantToDateTime(value(field));
}

bool Dataset::asBool(const QString &field) const
{
    return boolOf(value(field));
}

// The text for a grid cell. The field's own mask goes first, for dates then the common date mask;
// yes/no fields ignore a mask. Text is shown as it is.
QString Dataset::displayText(int row, int column) const
{
    const QVariant v = value(row, column);
    if (isNullValue(v))
        return {};
    QString mask = displayFormats_.value(columns_.at(size_t(column)).name.toLower());
    if (isDateField(column) || v.typeId() == QMetaType::QDate
        || v.typeId() == QMetaType::QDateTime) {
        if (mask.isEmpty())
            mask = dateDisplayFormat_;
        return formatColumnDate(mask, variantToDateTime(v));
    }
    if (isYesNoField(column) && isNumber(v))
        return v.toDouble() != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    if (isNumber(v)) {
        // A date worked out by an expression (LastMatingDate + 282) has no declared type: its
        // date mask tells that the number is a day serial.
        if (!mask.isEmpty() && isDateMask(mask))
            return formatColumnDate(mask, variantToDateTime(v));
        if (!mask.isEmpty())
            return formatFloat(mask, v.toDouble());
        return isInteger(v) ? QString::number(v.toLongLong()) : displayNumber(v.toDouble());
    }
    return v.toString();
}

// --- filter and sort ---------------------------------------------------------------------------

void Dataset::setFilter(const QString &jetCondition)
{
    if (filter_ == jetCondition)
        return;
    filter_ = jetCondition;
    if (isOpen() && filtered_)
        refilter();
}

// A new filter shows its rows from the first.
void Dataset::refilter()
{
    // The edit is posted under the old view, before the rows are picked anew.
    checkBrowse();
    rebuildView();
    current_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    emit dataReset();
    scrolled();
}

void Dataset::setFiltered(bool on)
{
    if (filtered_ == on)
        return;
    filtered_ = on;
    // Goes back to the first row even when the filter text is blank and the same rows remain.
    if (isOpen())
        refilter();
}

// Reads a list such as "Birth:D;Name" as Birth descending, then Name ascending. A letter D in
// either case anywhere after the colon means descending; no colon, or anything else after it,
// means ascending.
QList<SortKey> Dataset::parseSortSpec(const QString &fieldList)
{
    QList<SortKey> keys;
    for (const QString &part : splitFields(fieldList)) {
        const int colon = int(part.indexOf(QLatin1Char(':')));
        SortKey key;
        key.field = (colon < 0 ? part : part.left(colon)).trimmed();
        key.descending =
            colon >= 0 && part.mid(colon + 1).contains(QLatin1Char('D'), Qt::CaseInsensitive);
        keys << key;
    }
    return keys;
}

void Dataset::setSort(const QList<SortKey> &keys)
{
    if (isOpen()) {
        for (const SortKey &k : keys)
            checkedFieldIndex(k.field); // an unknown field leaves the order in force
    }
    QStringList parts;
    for (const SortKey &k : keys)
        parts << k.field + (k.descending ? QStringLiteral(":D") : QStringLiteral(":A"));
    // Recorded in full form, as in "Birth:D;Name:A". Callers that got the order by another name
    // put their own text in its place afterwards.
    indexSpec_ = parts.join(QLatin1Char(';'));
    sort_ = keys;
    if (isOpen()) {
        checkBrowse();
        // The stored index is taken after the post and not the row number, as it still names the
        // same row once the order has changed. An empty key list brings back the order of the
        // query.
        const int keep = current_ < 0 ? -1 : storedRow(current_);
        resetRows(keep);
    }
}

// Each part may name an index from addIndex or be a field with a direction. Named indexes go
// first, and a bare name is also tried with ":a" added, so "Name" finds an index called "name:a".
// What is not found is read as a field.
void Dataset::setIndexFieldNames(const QString &fieldList)
{
    QList<SortKey> keys;
    for (const QString &part : splitFields(fieldList)) {
        QString name = part.toLower();
        if (!name.contains(QLatin1Char(':')) && !indexes_.contains(name))
            name += QLatin1String(":a");
        const auto it = indexes_.constFind(name);
        keys += it != indexes_.cend() ? parseSortSpec(it.value()) : parseSortSpec(part);
    }
    setSort(keys);
    // After setSort, which writes its own form of the order here.
    indexSpec_ = fieldList;
}

void Dataset::addIndex(const QString &name, const QString &fieldSpec)
{
    indexes_.insert(name.toLower(), fieldSpec);
}

void Dataset::setIndexName(const QString &name)
{
    const auto it = indexes_.constFind(name.toLower());
    // A name that is not registered removes the sort and shows the rows in query order; it raises
    // nothing.
    setSort(it == indexes_.cend() ? QList<SortKey>() : parseSortSpec(it.value()));
    indexSpec_ = name;
}

// --- editing -----------------------------------------------------------------------------------

void Dataset::checkBrowse()
{
    // An edit in progress is saved, not dropped. Methods that move, read again or re-sort call
    // this first, and an error from post() stops them before they change anything.
    if (state_ == State::Edit || state_ == State::Insert)
        post();
}

void Dataset::edit()
{
    requireOpen("edit");
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (current_ < 0)
        throw DatabaseError(QStringLiteral("%1: there is no row to edit.").arg(name()));
    editStored_ = storedRow(current_);
    const QVariant *cells = rowCells(editStored_);
    // Work goes on in a copy. The stored cells keep the values read, which postUpdate needs to
    // find the row in the table even when its key was changed, and which make cancel() a matter of
    // dropping the copy.
    buffer_.assign(cells, cells + stride());
    changed_.assign(stride(), 0);
    state_ = State::Edit;
}

void Dataset::append()
{
    requireOpen("append to");
    checkBrowse();
    buffer_.assign(stride(), QVariant());
    changed_.assign(stride(), 0);
    // No stored row exists yet; postInsert sets this once it has added one. current_ is left
    // alone, so after cancel() the cursor is on the row it had.
    editStored_ = -1;
    state_ = State::Insert;
    if (calc_) {
        CalcRow row(*this, buffer_.data());
        calc_(row);
    }
}

// Brings a value into the form the database holds: dates as day serials, yes/no as -1 or 0, whole
// numbers as 64-bit and reals as double.
QVariant Dataset::normalised(int column, const QVariant &value) const
{
    if (isNullValue(value))
        return {};
    if (isDateField(column)) {
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            return serialOf(value);
        if (value.typeId() == QMetaType::QString) {
            const QDateTime when = variantToDateTime(value);
            // Text that cannot be read as a date is kept as text and raises nothing.
            return when.isValid() ? QVariant(toSerial(when)) : value;
        }
        return value;
    }
    if (isYesNoField(column)) {
        if (value.typeId() == QMetaType::Bool || isNumber(value))
            return qlonglong(value.toDouble() != 0 ? -1 : 0);
        return qlonglong(textIsTrue(value.toString()) ? -1 : 0);
    }
    // Tested before the whole numbers below, which count Bool among them and would store true as 1
    // and not -1.
    if (value.typeId() == QMetaType::Bool)
        return qlonglong(value.toBool() ? -1 : 0);
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return serialOf(value);
    if (isNumber(value) && !isInteger(value))
        return value.toDouble();
    if (isInteger(value))
        return value.toLongLong();
    return value;
}

void Dataset::setValue(int column, const QVariant &value)
{
    // Setting a field while browsing starts the edit by itself. A closed dataset is not browsing
    // and so gets to requireOpen.
    if (state_ == State::Browse)
        edit();
    requireOpen("change");
    if (column < 0 || size_t(column) >= columns_.size())
        throw DatabaseError(QStringLiteral("%1: no field number %2").arg(name()).arg(column));
    buffer_[size_t(column)] = normalised(column, value);
    // Marks the field for post(), even if the value is the same as before. Whether the column may
    // be written is checked only then, in changedColumns.
    changed_[size_t(column)] = 1;
    if (calc_) {
        // Worked out again after each change, so calculated fields follow while the row is still
        // being edited.
        for (size_t c = 0; c < columns_.size(); ++c)
            if (columns_[c].calculated)
                buffer_[c] = QVariant();
        CalcRow row(*this, buffer_.data());
        calc_(row);
    }
    // A row being inserted is not in the view yet, so there is no row number to report.
    if (state_ == State::Edit)
        emit rowChanged(current_);
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    setValue(checkedFieldIndex(field), value);
}

// Builds the condition that finds the row in the table by the values it was read with. IS is used
// in place of = so that Null matches Null. The values are added behind those already in binds, so
// the condition has to come after the marks of those in the statement.
QString Dataset::whereForRow(const QVariant *original, QVariantList &binds) const
{
    QStringList terms;
    if (!primaryKey_.isEmpty()) {
        for (const QString &f : primaryKey_) {
            const int c = fieldIndex(f);
            terms << quoteId(columns_[size_t(c)].originName) + QStringLiteral(" IS ?");
            binds << original[c];
        }
        return terms.join(QStringLiteral(" AND "));
    }
    // No key selected: the first row whose selected columns all hold the values read.
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (!isWritable(int(c)))
            continue;
        terms << quoteId(columns_[c].originName) + QStringLiteral(" IS ?");
        binds << original[c];
    }
    // LIMIT 1 keeps the statement to one row when several are equal in all selected columns.
    return QStringLiteral("rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)")
        .arg(quoteId(baseTable_), terms.join(QStringLiteral(" AND ")));
}

// The changed fields of the row being edited, each a column of the base table.
std::vector<int> Dataset::changedColumns() const
{
    std::vector<int> changed;
    for (size_t c = 0; c < columns_.size(); ++c) {
        // Calculated fields are passed over silently, as they have no place in the table; another
        // column that cannot be written raises, so a change is never lost without notice.
        if (!changed_[c] || columns_[c].calculated)
            continue;
        if (!isWritable(int(c)))
            throw DatabaseError(
                QStringLiteral("Field '%1' cannot be modified").arg(columns_[c].name));
        changed.push_back(int(c));
    }
    return changed;
}

// A native statement on the base table with its values bound in order.
void Dataset::runNative(const QString &sql, const QVariantList &binds)
{
    Statement st = db_->prepare(sql);
    for (int i = 0; i < binds.size(); ++i)
        st.bind(i + 1, binds.at(i));
    st.run();
}

// Writes the changed fields of an edit and then takes the buffer over into the store. With no
// field changed no statement is run.
void Dataset::postUpdate()
{
    QStringList sets;
    QVariantList binds;
    for (const int c : changedColumns()) {
        sets << quoteId(columns_[size_t(c)].originName) + QStringLiteral(" = ?");
        binds << buffer_[size_t(c)];
    }
    if (!sets.isEmpty()) {
        // Called once the SET values are in binds, which gives the order of the marks in the text:
        // SET first, then WHERE.
        const QString where = whereForRow(rowCells(editStored_), binds);
        runNative(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(quoteId(baseTable_), sets.join(QStringLiteral(", ")), where),
                  binds);
        // No row matched the values read. Raising here leaves the stored row, the buffer and the
        // edit state as they were.
        if (db_->changes() == 0)
            throw DatabaseError(QStringLiteral(
                "The row could not be found again to save it: it was changed or deleted "
                "meanwhile."));
    }
    // Only after the database has taken the change, so the rows held do not run ahead of the
    // table.
    QVariant *cells = rowCells(editStored_);
    std::copy(buffer_.begin(), buffer_.end(), cells);
    computeRow(editStored_);
}

void Dataset::postInsert()
{
    if (baseTable_.isEmpty())
        throw DatabaseError(QStringLiteral("%1: rows of this query cannot be added.").arg(name()));
    QStringList names;
    QStringList marks;
    QVariantList binds;
    for (const int c : changedColumns()) {
        names << quoteId(columns_[size_t(c)].originName);
        marks << QStringLiteral("?");
        binds << buffer_[size_t(c)];
    }
    // SQLite has no form with an empty column list, so a row with no field set needs DEFAULT
    // VALUES.
    runNative(names.isEmpty()
                  ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteId(baseTable_))
                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(quoteId(baseTable_), names.join(QStringLiteral(", ")),
                             marks.join(QStringLiteral(", "))),
              binds);
    // Taken straight after the insert, as another insert on the same connection would change it.
    const qint64 rowid = db_->lastInsertRowId();

    // Read the row back: counters and defaults are the database's.
    std::vector<int> plain;
    QStringList origin;
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (isWritable(int(c))) {
            plain.push_back(int(c));
            origin << quoteId(columns_[c].originName);
        }
    }
    if (!plain.empty()) {
        Statement back =
            db_->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                             .arg(origin.join(QStringLiteral(", ")), quoteId(baseTable_)));
        back.bind(1, rowid);
        if (back.step())
            for (size_t i = 0; i < plain.size(); ++i)
                buffer_[size_t(plain[i])] = back.value(int(i));
    }
    rows_.append(buffer_.data());
    deleted_.push_back(0);
    // Tells post() which stored row is the new one, so that it can be shown and made current.
    editStored_ = rows_.count() - 1;
    computeRow(editStored_);
}

void Dataset::post()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    const bool inserting = state_ == State::Insert;
    // If writing raises, the lines below do not run: the dataset is still in its edit or insert,
    // and the values can be corrected or cancelled.
    inserting ? postInsert() : postUpdate();
    const int stored = editStored_;
    state_ = State::Browse;
    buffer_.clear();
    changed_.clear();
    editStored_ = -1;
    const int before = current_;
    // A filter or sort may hide or move the row, so the view is built again; a hidden row passes
    // the cursor to the one at its old place. A plain insert just goes to the end of the view, and
    // a plain edit only has its row drawn again.
    if (inserting || filtered_ || !sort_.isEmpty()) {
        if (inserting && !filtered_ && sort_.isEmpty()) {
            view_.push_back(stored);
            current_ = int(view_.size()) - 1;
            emit dataReset();
        } else {
            resetRows(stored);
        }
    } else {
        emit rowChanged(current_);
    }
    bof_ = eof_ = false;
    emit afterPost();
    // Details have to follow a new row even when its number equals that of the row before it.
    if (current_ != before || inserting)
        scrolled();
}

// Nothing in the store or the table has been touched yet, so dropping the buffer undoes the whole
// edit.
void Dataset::cancel()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    state_ = State::Browse;
    buffer_.clear();
    changed_.clear();
    editStored_ = -1;
    if (current_ >= 0)
        emit rowChanged(current_);
}

void Dataset::deleteRecord()
{
    requireOpen("delete from");
    // A row not yet posted is not in the table; deleting it means giving up the insert, and the
    // row under the cursor stays.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (current_ < 0)
        throw DatabaseError(QStringLiteral("%1: there is no row to delete.").arg(name()));
    if (baseTable_.isEmpty())
        throw DatabaseError(
            QStringLiteral("%1: rows of this query cannot be deleted.").arg(name()));
    const int stored = storedRow(current_);
    QVariantList binds;
    const QString where = whereForRow(rowCells(stored), binds);
    runNative(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteId(baseTable_), where), binds);
    // Marked and not removed from the store, because taking it out would shift the stored indexes
    // that view_ holds for the rows after it.
    deleted_[size_t(stored)] = 1;
    view_.erase(view_.begin() + current_);
    // The following row moves up into the gap and becomes current. Deleting the last row steps
    // back by one, and deleting the only row gives -1.
    if (current_ >= int(view_.size()))
        current_ = int(view_.size()) - 1;
    bof_ = eof_ = view_.empty();
    emit dataReset();
    emit afterDelete();
    scrolled();
}

} // namespace qw::db

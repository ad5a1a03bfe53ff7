#pragma once

#include "core/db/jet/Ast.h"

#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

// Writes the parsed Jet forms as SQLite text with Jet's meaning: literals, names, operators,
// functions, comparisons without regard to letter case, -1 for true, TOP with ties.
namespace qw::db::jet {

// What the writer may ask of the database it writes for; absent when translating without one.
class SchemaLookup {
public:
    virtual ~SchemaLookup() = default;
    // The declared type of table.column; false when the table has no such column.
    virtual bool column(const QString &table, const QString &column, QString *declared) = 0;
    // The columns of a table in their order, empty when there is no such table.
    virtual std::vector<QString> columns(const QString &table) = 0;
};

// What an expression is known to give before it runs.
enum class StaticType { Unknown, Null, Text, Integer, Real, Date, Boolean };

// SQLite's quoting of a name, only where it is needed ([103], [Check], [Sire Name]).
QString quoteName(const QString &name);
// A standard SQL string literal.
QString quoteText(const QString &text);

class SqlWriter {
public:
    explicit SqlWriter(SchemaLookup *schema = nullptr) : schema_(schema) {}

    // Dataset filters: column references become parameters; returns the parameter number.
    std::function<int(const Expr &)> columnParameter;

    // A whole query: the union chain, its ORDER BY, TOP. INTO is left out. With storedTypes
    // (INSERT ... SELECT), the items are converted for the columns of those declared types.
    QString query(const Select &s, const std::vector<QString> *storedTypes = nullptr);
    // An expression tested as a condition (WHERE, ON, IIf's first argument).
    QString condition(const Expr &e);
    // An expression whose value is returned or stored: true comes out as -1.
    QString value(const Expr &e);
    // The value converted for a column of the declared type (INSERT, UPDATE).
    QString storedValue(const Expr &e, const QString &declaredType);

    QString tableRef(const TableRef &t);

    StaticType typeOf(const Expr &e) const;
    // True for an expression that is a condition (comparison, logic, LIKE, IN ...).
    static bool isCondition(const Expr &e);

    // The name Jet gives the item-th column of a select list.
    static QString columnName(const Select &s, int item);

private:
    SchemaLookup *schema_;
    // While the items of a select are written, a name can stand for another item's alias:
    // the select, the item being written, and the items whose expressions are being written in
    // place of their aliases (never expanded again within themselves).
    mutable const Select *aliasScope_ = nullptr;
    mutable int currentItem_ = -1;
    mutable std::vector<int> expanding_;
    // The state above, numbered (the same state, the same number): a type found under one
    // state holds only under it.
    mutable int context_ = 0;
    mutable std::map<std::tuple<int, const Select *, int>, int> contextIds_;
    int contextFor(int parent, const Select *scope, int item) const;
    struct KnownType {
        int context;
        StaticType type;
    };
    mutable std::unordered_map<const Expr *, KnownType> types_;
    mutable std::unordered_map<const Expr *, std::pair<int, int>> targets_; // context, item
    // The items of a select by their aliases (case-folded), in list order.
    using AliasIndex = QHash<QString, std::vector<int>>;
    mutable std::unordered_map<const Select *, AliasIndex> aliases_;

    // Writes (or types) one item's expression in place of its alias, and restores the state.
    class Expansion {
    public:
        Expansion(const SqlWriter &w, int target);
        ~Expansion();
        Expansion(const Expansion &) = delete;
        Expansion &operator=(const Expansion &) = delete;

    private:
        const SqlWriter &w_;
        int savedItem_;
        int savedContext_;
    };

    void setScope(const Select *scope, int item) const;
    const AliasIndex &aliasIndex(const Select &s) const;
    StaticType typeOfUncached(const Expr &e) const;
    int findAliasTarget(const Expr &e) const;
    const std::vector<QString> *storeTypes_ = nullptr;
    // The items of a derived table or of a UNION are compared outside: text items get NOCASE.
    bool collateItems_ = false;

    void write(QString &out, const Expr &e, bool asCondition);
    void writeValue(QString &out, const Expr &e);
    void writeCondition(QString &out, const Expr &e);
    void writeOperand(QString &out, const Expr &e, bool collate);
    void writeColumn(QString &out, const Expr &e);
    void writeBinary(QString &out, const Expr &e);
    void writeConcat(QString &out, const Expr &e);
    void collectConcat(const Expr &e, std::vector<const Expr *> &parts);
    void writeLike(QString &out, const Expr &e);
    void writeCall(QString &out, const Expr &e);
    // Where a select is written: the statement itself, a derived table of a FROM clause, or a
    // sub-select of an expression that may read the outer query's columns.
    enum class SelectUse { Statement, Derived, Scalar, Exists, InList };
    void writeSelect(QString &out, const Select &s, SelectUse use);
    // TOP of a sub-select of an expression, written so that it keeps reading the outer row.
    bool writeSubselectTop(QString &out, const Select &s, SelectUse use);
    // The select whose TOP is written as a plain LIMIT of its first rows (a scalar or EXISTS
    // sub-select, where ties and the share of rows cannot change the answer).
    const Select *plainLimit_ = nullptr;
    void writeSelectBody(QString &out, const Select &s, bool withItems, bool withOrder = true);
    void writeFrom(QString &out, const std::vector<TableRef *> &from);
    void writeTableRef(QString &out, const TableRef &t, bool inJoinRight);
    void writeOrderKey(QString &out, const Select &s, const OrderItem &o);
    void writeTopLimit(QString &out, const Select &s);
    void writeRankKeyColumns(QString &out, const Select &s);
    void writeRankOrder(QString &out, const Select &s);
    const Expr *orderKeyExpr(const Select &s, const Expr &key) const;
    int aliasTarget(const Expr &e) const;
    bool isPlainColumn(const Expr &e) const;
    QString distinctRowKey(const Select &s) const;
};

} // namespace qw::db::jet

#pragma once

#include "core/db/jet/StackRoom.h"

#include <QString>
#include <deque>
#include <vector>

// The parsed form of a Jet statement: just the structure the translation needs (the select list,
// the clauses, the operands of operators, function calls and the tables of a join).
namespace qw::db::jet {

struct Select;

enum class Op {
    // arithmetic and text
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDivide,
    Mod,
    Power,
    Concat,
    // comparison
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    // logic
    And,
    Or,
    Xor,
    Eqv,
    Imp,
    // unary
    Negate,
    Plus,
    Not,
};

enum class ExprKind {
    Number, // text: the literal as written
    String, // text: the value
    Date,   // value: the serial
    Null,
    Boolean,   // value: -1 or 0
    Parameter, // text: "?" or ":Name"; index: the position in the statement's parameter list
    Column,    // qualifier (may be empty) and text
    Star,      // * or qualifier.*
    Unary,     // op, args[0]
    Binary,    // op, args[0], args[1]
    Like,      // args[0] LIKE args[1]; negated
    IsNull,    // args[0] IS NULL; negated
    Between,   // args[0] BETWEEN args[1] AND args[2]; negated
    InList,    // args[0] IN (args[1..]); negated
    InSelect,  // args[0] IN (select); negated
    Exists,    // EXISTS (select)
    Subquery,  // (select)
    Call,      // text: the function name as written; args
};

struct Expr {
    ExprKind kind = ExprKind::Null;
    Op op = Op::Add;
    bool negated = false;
    int index = 0;
    double value = 0;
    QString text;
    QString qualifier;
    std::vector<Expr *> args;
    Select *select = nullptr;
};

struct TableRef {
    enum Kind { Table, Subquery, Join } kind = Table;
    enum JoinType { Inner, Left, Right, Cross } joinType = Inner;
    QString name;  // the table
    QString alias; // empty when none
    Select *select = nullptr;
    TableRef *left = nullptr;
    TableRef *right = nullptr;
    Expr *on = nullptr;

    // The name the statement uses for this table.
    const QString &exposedName() const { return alias.isEmpty() ? name : alias; }
};

// The named tables of a FROM clause (joins walked through), left to right.
inline void collectNamedTables(TableRef *t, std::vector<TableRef *> &out)
{
    requireRoomForAnotherLevel();
    if (t->kind == TableRef::Join) {
        collectNamedTables(t->left, out);
        collectNamedTables(t->right, out);
    } else if (t->kind == TableRef::Table) {
        out.push_back(t);
    }
}
inline std::vector<TableRef *> namedTables(const std::vector<TableRef *> &from)
{
    std::vector<TableRef *> out;
    for (TableRef *t : from)
        collectNamedTables(t, out);
    return out;
}

struct SelectItem {
    Expr *expr = nullptr;
    QString alias; // empty when none was written
};

struct OrderItem {
    Expr *expr = nullptr;
    bool descending = false;
};

struct Select {
    enum Quantifier { All, Distinct, DistinctRow } quantifier = All;
    bool hasTop = false;
    double top = 0;
    bool topPercent = false;
    std::vector<SelectItem> items;
    QString into; // SELECT ... INTO: the new table
    std::vector<TableRef *> from;
    Expr *where = nullptr;
    std::vector<Expr *> groupBy;
    Expr *having = nullptr;
    std::vector<OrderItem> orderBy;
    // UNION: the next select of the chain; the first select of a chain holds the ORDER BY of
    // the whole union.
    Select *unionNext = nullptr;
    bool unionAll = false;
};

struct SetItem {
    QString qualifier;
    QString column;
    Expr *value = nullptr;
};

// A column of CREATE TABLE or ALTER TABLE ... ADD/ALTER COLUMN.
struct ColumnDef {
    QString name;
    QString type; // the Access type word, upper case
    int size = 0; // TEXT(n): n
    bool notNull = false;
    bool primaryKey = false;
    bool unique = false;
    Expr *defaultValue = nullptr;
};

struct TableConstraint {
    enum Kind { PrimaryKey, Unique, ForeignKey } kind = PrimaryKey;
    QString name;
    std::vector<QString> columns;
};

struct IndexColumn {
    QString name;
    bool descending = false;
};

struct Stmt {
    enum Kind {
        Select,
        Insert,
        Update,
        Delete,
        CreateTable,
        CreateIndex,
        AlterTable,
        DropTable,
        DropIndex,
        Native, // a statement Jet does not have (PRAGMA, VACUUM ...): passed through as written
    } kind = Select;

    jet::Select *select = nullptr; // Select; the source of INSERT ... SELECT

    // INSERT, UPDATE, DELETE, CREATE, ALTER, DROP: the table
    QString table;
    std::vector<QString> columns;            // INSERT (cols)
    std::vector<std::vector<Expr *>> values; // INSERT VALUES rows
    std::vector<TableRef *> from;            // UPDATE tables, DELETE FROM tables
    std::vector<SetItem> sets;               // UPDATE
    Expr *where = nullptr;                   // UPDATE, DELETE
    QString deleteTarget;                    // DELETE t.*: t (empty for * or none)

    // CREATE TABLE, ALTER TABLE ADD/ALTER COLUMN
    std::vector<ColumnDef> columnDefs;
    std::vector<TableConstraint> constraints;
    // CREATE INDEX
    QString index;
    bool uniqueIndex = false;
    bool primaryIndex = false;
    std::vector<IndexColumn> indexColumns;
    // ALTER TABLE
    enum Alteration { AddColumn, DropColumn, AlterColumn, AddConstraint, DropConstraint };
    Alteration alteration = AddColumn;
    QString column; // DROP COLUMN, DROP CONSTRAINT: the name

    // The parameters in the order they first appear: "?" (each one its own) and ":Name".
    std::vector<QString> parameters;
};

// Owns every node of one parsed statement.
class Arena {
public:
    Expr *expr(ExprKind kind)
    {
        exprs_.emplace_back();
        exprs_.back().kind = kind;
        return &exprs_.back();
    }
    Select *select()
    {
        selects_.emplace_back();
        return &selects_.back();
    }
    TableRef *table()
    {
        tables_.emplace_back();
        return &tables_.back();
    }

private:
    std::deque<Expr> exprs_;
    std::deque<Select> selects_;
    std::deque<TableRef> tables_;
};

} // namespace qw::db::jet

/*
 * Turns parsed Jet expressions and selects into SQLite text, appended to one string while the tree
 * is walked. write() dispatches on the node, writeValue() gives conditions Jet's -1 or 0, and
 * typeOf() estimates what a value is, so that the right operator, conversion or collation is
 * chosen. A name may stand for another item of the select list: aliasScope_, currentItem_ and
 * expanding_ hold where the walk is, and context_ numbers that state as part of the cache keys.
 * writeSelect() sets this state aside for a nested select and puts it back afterwards.
 */
#include "core/db/jet/SqlWriter.h"

#include "core/Errors.h"
#include "core/db/ColumnTypes.h"
#include "core/db/jet/FunctionTable.h"
#include "core/db/jet/StackRoom.h"
#include "core/db/jet/Values.h"

#include <sqlite3.h>

namespace qw::db::jet {
namespace {

// Boolean counts as a number because it is written as -1 or 0. Date, Null and Unknown do not, so
// callers test for those themselves.
bool isNumeric(StaticType t)
{
    return t == StaticType::Integer || t == StaticType::Real || t == StaticType::Boolean;
}

// Could the expression give text? Numbers and dates compare the same under any collation.
bool mayBeText(StaticType t)
{
    return t == StaticType::Unknown || t == StaticType::Text;
}

// Judges the written text, not the value: 2 and -2 pass, 2.0 and 1e3 do not. Division relies on
// this when it appends ".0" to the literal.
bool isIntegerLiteral(const Expr &e)
{
    if (e.kind != ExprKind::Number)
        return false;
    for (QChar c : e.text)
        if (!c.isDigit() && c != u'-')
            return false;
    return true;
}

// A whole serial is written without a decimal point, 45292 rather than 45292.0. Others get 17
// significant digits, enough for the same double to be read back.
QString serialText(double serial)
{
    if (serial == double(qint64(serial)))
        return QString::number(qint64(serial));
    return QString::number(serial, 'g', 17);
}

// A null result means the operator is not a comparison; writeBinary() chooses its branch by that.
const char *comparisonText(Op op)
{
    switch (op) {
    case Op::Equal: return " = ";
    case Op::NotEqual: return " <> ";
    case Op::Less: return " < ";
    case Op::Greater: return " > ";
    case Op::LessEqual: return " <= ";
    case Op::GreaterEqual: return " >= ";
    default: return nullptr;
    }
}

constexpr QLatin1StringView collateNoCase(" COLLATE NOCASE");

// An alias is written out as its item's expression wherever the list uses it, so aliases built
// on aliases can multiply a short statement many times over: beyond these, it is refused.
constexpr size_t maxExpansionDepth = 100;
// The depth limit alone is not enough: with each alias using the one before it twice, 20 levels
// write the innermost expression 2^20 = 1048576 times. The length of the whole output is therefore
// checked after each alias is written.
constexpr qsizetype maxWrittenLength = 4 * 1024 * 1024;

} // namespace

// Leaves a name bare only if it is made of ASCII letters, digits and underscores, does not start
// with a digit and is no SQLite keyword. Cow stays Cow, while Order gives [Order] and Birth Date
// gives [Birth Date].
QString quoteName(const QString &name)
{
    bool plain = !name.isEmpty() && (name[0].isLetter() || name[0] == u'_');
    for (QChar c : name) {
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_'))) {
            plain = false;
            break;
        }
    }
    if (plain) {
        // The loop above has let only ASCII through, so the conversion loses nothing.
        const QByteArray latin = name.toLatin1();
        if (sqlite3_keyword_check(latin.constData(), int(latin.size())))
            plain = false;
    }
    if (plain)
        return name;
    return u'[' + name + u']';
}

// A quote inside the text is doubled, so O'Neil becomes 'O''Neil'.
QString quoteText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (QChar c : text) {
        if (c == u'\'')
            out += u'\'';
        out += c;
    }
    out += u'\'';
    return out;
}

// The number counts places in the list, not unnamed items: in "Name, Weight + 1" the second item
// is Expr1001. The select's AS clauses and the code that looks result columns up both use this
// function, so they agree.
QString SqlWriter::columnName(const Select &s, int item)
{
    const SelectItem &it = s.items[size_t(item)];
    if (!it.alias.isEmpty())
        return it.alias;
    if (it.expr->kind == ExprKind::Column)
        return it.expr->text;
    return QStringLiteral("Expr%1").arg(1000 + item);
}

// Tells writeValue() which expressions SQLite would answer with 1 or 0. Not is a condition only
// over another condition, since over a number it works on bits. IIf and the literals True and
// False are not conditions here: their text already gives the value wanted.
bool SqlWriter::isCondition(const Expr &e)
{
    requireRoomForAnotherLevel();
    switch (e.kind) {
    case ExprKind::Like:
    case ExprKind::IsNull:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InSelect:
    case ExprKind::Exists: return true;
    case ExprKind::Binary:
        switch (e.op) {
        case Op::Equal:
        case Op::NotEqual:
        case Op::Less:
        case Op::Greater:
        case Op::LessEqual:
        case Op::GreaterEqual:
        case Op::And:
        case Op::Or:
        case Op::Xor:
        case Op::Eqv:
        case Op::Imp: return true;
        default: return false;
        }
    case ExprKind::Unary: return e.op == Op::Not && isCondition(*e.args[0]);
    case ExprKind::Call: {
        const FunctionInfo *f = findFunction(e.text);
        return f && f->form == FunctionForm::IsNull;
    }
    default: return false;
    }
}

// Answers are kept by the node's address and the context, so the tree must stay in place and alive
// while this writer is used. The context matters because one node can mean different things inside
// different alias expansions.
StaticType SqlWriter::typeOf(const Expr &e) const
{
    requireRoomForAnotherLevel();
    // Each operator asks the type of its operands: without keeping the answers, a chain of
    // n operators would be typed n times over.
    const auto known = types_.find(&e);
    if (known != types_.end() && known->second.context == context_)
        return known->second.type;
    const StaticType t = typeOfUncached(e);
    // Looked up afresh, because typing the operands has filled the same map in the meantime.
    types_[&e] = {context_, t};
    return t;
}

// Unknown is the cautious answer when only a row can tell. Callers then add a collation or a
// function that decides at run time.
StaticType SqlWriter::typeOfUncached(const Expr &e) const
{
    using T = StaticType;
    switch (e.kind) {
    case ExprKind::Number: return isIntegerLiteral(e) ? T::Integer : T::Real;
    case ExprKind::String: return T::Text;
    case ExprKind::Date: return T::Date;
    case ExprKind::Null: return T::Null;
    case ExprKind::Boolean: return T::Boolean;
    case ExprKind::Column: {
        // A table's own column is Unknown in this typing, whatever the schema declares; only an
        // alias leads on to a type.
        const int target = aliasTarget(e);
        if (target < 0)
            return T::Unknown;
        // typed the way it is written: with the target item's own names, never itself again
        Expansion expansion(*this, target);
        return typeOf(*aliasScope_->items[size_t(target)].expr);
    }
    case ExprKind::Unary: return e.op == Op::Not ? T::Boolean : typeOf(*e.args[0]);
    case ExprKind::Binary: {
        if (isCondition(e))
            return T::Boolean;
        const T a = typeOf(*e.args[0]);
        const T b = typeOf(*e.args[1]);
        switch (e.op) {
        case Op::Concat: return T::Text;
        // The cases fall through from the special to the general: Add first tries text and dates,
        // Subtract tries dates, and what remains is typed like Multiply. Date + Integer is Date,
        // Date - Date is Real, and Integer + Real reaches the last numeric test and gives Real.
        case Op::Add:
            if (a == T::Text && b == T::Text)
                return T::Text;
            if ((a == T::Date && isNumeric(b)) || (b == T::Date && isNumeric(a)))
                return T::Date;
            [[fallthrough]];
        case Op::Subtract:
            if (e.op == Op::Subtract && a == T::Date)
                return b == T::Date ? T::Real : (isNumeric(b) ? T::Date : T::Unknown);
            [[fallthrough]];
        case Op::Multiply:
            if (a == T::Integer && b == T::Integer)
                return T::Integer;
            if ((isNumeric(a) || a == T::Date) && (isNumeric(b) || b == T::Date))
                return T::Real;
            return T::Unknown;
        case Op::Divide:
        case Op::Power: return T::Real;
        case Op::IntDivide:
        case Op::Mod: return T::Integer;
        default: return T::Unknown;
        }
    }
    case ExprKind::Like:
    case ExprKind::IsNull:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InSelect:
    case ExprKind::Exists: return T::Boolean;
    case ExprKind::Subquery:
        // A sub-select with one column has the type of that column. A fresh writer types it, so
        // the aliases open in this one do not reach inside.
        if (e.select && e.select->items.size() == 1
            && e.select->items[0].expr->kind != ExprKind::Star)
            return SqlWriter(schema_).typeOf(*e.select->items[0].expr);
        return T::Unknown;
    case ExprKind::Call: {
        const FunctionInfo *f = findFunction(e.text);
        if (!f)
            return T::Unknown;
        if (f->form == FunctionForm::IIf) {
            if (e.args.size() < 3)
                return T::Unknown;
            // A Null branch adds nothing, so IIf(x, Null, 5) is Integer. Different kinds of number
            // give Real; a text beside a number stays Unknown, as the row decides.
            const T a = typeOf(*e.args[1]);
            const T b = typeOf(*e.args[2]);
            if (a == T::Null)
                return b;
            if (b == T::Null || a == b)
                return a;
            if (isNumeric(a) && isNumeric(b))
                return T::Real;
            return T::Unknown;
        }
        if (f->sameAsArgument >= 0) {
            if (size_t(f->sameAsArgument) >= e.args.size())
                return T::Unknown;
            // Nz takes the type of its fallback when the first argument tells nothing: Nz(Name,
            // 'none') is Text because the column is Unknown. A Null answer is turned into Unknown,
            // since the call may still give a value when it runs.
            T t = typeOf(*e.args[size_t(f->sameAsArgument)]);
            if (f->form == FunctionForm::Nz && (t == T::Unknown || t == T::Null)
                && e.args.size() > 1)
                t = typeOf(*e.args[1]);
            return t == T::Null ? T::Unknown : t;
        }
        return f->type;
    }
    default: return T::Unknown;
    }
}

// Gives the place of the select item a name stands for, or -1 when it is to be read as a column. A
// qualified name is never an alias, and with no scope open there are none to find.
int SqlWriter::aliasTarget(const Expr &e) const
{
    if (!aliasScope_ || e.kind != ExprKind::Column || !e.qualifier.isEmpty())
        return -1;
    // asked again and again for one name as it is typed and written: kept per state
    const auto known = targets_.find(&e);
    if (known != targets_.end() && known->second.first == context_)
        return known->second.second;
    const int target = findAliasTarget(e);
    targets_[&e] = {context_, target};
    return target;
}

// The item being written and those already open are passed over. In "Weight * 2 AS Weight" the
// inner Weight is thus the table's column, and aliases that name each other in a circle end at a
// column. When items share an alias, the first one not passed over is taken.
int SqlWriter::findAliasTarget(const Expr &e) const
{
    const AliasIndex &index = aliasIndex(*aliasScope_);
    if (index.isEmpty())
        return -1;
    const auto named = index.constFind(e.text.toCaseFolded());
    if (named == index.constEnd())
        return -1;
    for (const int j : *named) {
        if (j == currentItem_)
            continue;
        if (std::find(expanding_.begin(), expanding_.end(), j) != expanding_.end())
            continue;
        return j;
    }
    return -1;
}

// Built once for each select and kept under its address, so the items must not change afterwards.
// An alias may occur more than once, hence a list of places, in the order of the items.
const SqlWriter::AliasIndex &SqlWriter::aliasIndex(const Select &s) const
{
    auto found = aliases_.find(&s);
    if (found != aliases_.end())
        return found->second;
    AliasIndex &index = aliases_[&s];
    for (size_t j = 0; j < s.items.size(); ++j)
        if (!s.items[j].alias.isEmpty())
            index[s.items[j].alias.toCaseFolded()].push_back(int(j));
    return index;
}

// Starts a fresh state under parent 0, not one derived from the current context. It leaves
// expanding_ alone, so it belongs where no expansion is open. A null scope makes every name a
// column.
void SqlWriter::setScope(const Select *scope, int item) const
{
    aliasScope_ = scope;
    currentItem_ = item;
    context_ = contextFor(0, scope, item);
}

// Gives each path of parent, scope and item a number of its own, and the same path the same number
// again. Item 3 reached through item 1 differs from item 3 reached through item 2, because
// different names are passed over. Numbers start at 1, leaving 0 as the parent of a fresh scope.
int SqlWriter::contextFor(int parent, const Select *scope, int item) const
{
    const auto key = std::make_tuple(parent, scope, item);
    const auto known = contextIds_.find(key);
    if (known != contextIds_.end())
        return known->second;
    const int id = int(contextIds_.size()) + 1;
    contextIds_.emplace(key, id);
    return id;
}

// Opens one alias for as long as the object lives, so that its expression is typed or written as
// that item. The destructor restores the former state, also when an exception passes through, and
// nested expansions must close in reverse order.
SqlWriter::Expansion::Expansion(const SqlWriter &w, int target)
    : w_(w),
      savedItem_(w.currentItem_),
      savedContext_(w.context_)
{
    // Checked before anything is changed, since no destructor runs for an object whose constructor
    // throws.
    if (w_.expanding_.size() >= maxExpansionDepth)
        throw DatabaseError(
            QStringLiteral("The aliases of the select list are nested more than %1 levels deep.")
                .arg(maxExpansionDepth));
    w_.expanding_.push_back(target);
    w_.currentItem_ = target;
    w_.context_ = w_.contextFor(savedContext_, w_.aliasScope_, target);
}

SqlWriter::Expansion::~Expansion()
{
    w_.expanding_.pop_back();
    w_.currentItem_ = savedItem_;
    w_.context_ = savedContext_;
}

// True only for a name that is really written as a column, which brings its own collation. With
// columnParameter set, or for an alias, the text is a parameter or an expression instead.
bool SqlWriter::isPlainColumn(const Expr &e) const
{
    return e.kind == ExprKind::Column && !columnParameter && aliasTarget(e) < 0;
}

// For places where only the truth counts: a comparison keeps SQLite's 1 or 0 here, while value()
// makes it -1 or 0.
QString SqlWriter::condition(const Expr &e)
{
    QString out;
    out.reserve(64);
    writeCondition(out, e);
    return out;
}

QString SqlWriter::value(const Expr &e)
{
    QString out;
    out.reserve(64);
    writeValue(out, e);
    return out;
}

void SqlWriter::writeCondition(QString &out, const Expr &e)
{
    write(out, e, true);
}

void SqlWriter::writeValue(QString &out, const Expr &e)
{
    // A condition returned or stored is -1 for true, as in Jet.
    if (isCondition(e)) {
        // The minus turns SQLite's 1 into -1 and leaves 0 and Null as they are, so an undecided
        // comparison stays undecided.
        out += QLatin1StringView("-(");
        write(out, e, true);
        out += u')';
        return;
    }
    write(out, e, false);
}

// The brackets matter: COLLATE binds tighter than any operator, so without them it would apply to
// the last operand alone. One side of a comparison is enough, as SQLite uses an explicit collation
// from either operand.
void SqlWriter::writeOperand(QString &out, const Expr &e, bool collate)
{
    if (!collate) {
        writeValue(out, e);
        return;
    }
    out += u'(';
    writeValue(out, e);
    out += u')';
    out += collateNoCase;
}

void SqlWriter::writeColumn(QString &out, const Expr &e)
{
    // With columnParameter set, each column becomes the numbered parameter it returns, and neither
    // aliases nor qualifiers are considered.
    if (columnParameter) {
        out += u'?';
        out += QString::number(columnParameter(e));
        return;
    }
    const int target = aliasTarget(e);
    if (target >= 0) {
        // A name that stands for another item of the same select list: its expression.
        Expansion expansion(*this, target);
        // The brackets keep the expression whole in its new place: given "Weight + 1 AS W", the
        // item W * 2 is written (((Weight + 1)) * 2).
        out += u'(';
        writeValue(out, *aliasScope_->items[size_t(target)].expr);
        out += u')';
        if (out.size() > maxWrittenLength)
            throw DatabaseError(QStringLiteral(
                "The aliases of the select list make the statement too long once written out."));
        return;
    }
    if (!e.qualifier.isEmpty()) {
        out += quoteName(e.qualifier);
        out += u'.';
    }
    out += quoteName(e.text);
}

// Appends one node and, through the other write methods, what is under it. asCondition changes
// only how Not is written; the wrapping that makes a condition a value is added by writeValue()
// outside.
void SqlWriter::write(QString &out, const Expr &e, bool asCondition)
{
    requireRoomForAnotherLevel();
    switch (e.kind) {
    case ExprKind::Number: out += e.text; return;
    case ExprKind::String: out += quoteText(e.text); return;
    case ExprKind::Date: out += serialText(e.value); return;
    case ExprKind::Null: out += QLatin1StringView("NULL"); return;
    case ExprKind::Boolean:
        out += e.value != 0 ? QLatin1StringView("-1") : QLatin1StringView("0");
        return;
    case ExprKind::Parameter:
        // A positional parameter is written with its number because some expressions appear twice
        // in the text, for instance the WHERE clause repeated to count the rows of a TOP; both
        // copies must read the same value. A named one has its first character replaced by a
        // colon.
        if (e.text == QLatin1String("?")) {
            out += u'?';
            out += QString::number(e.index);
        } else {
            out += u':';
            out += QStringView(e.text).mid(1);
        }
        return;
    case ExprKind::Column: writeColumn(out, e); return;
    case ExprKind::Star:
        if (!e.qualifier.isEmpty()) {
            out += quoteName(e.qualifier);
            out += u'.';
        }
        out += u'*';
        return;
    case ExprKind::Unary: {
        const Expr &a = *e.args[0];
        if (e.op == Op::Negate) {
            out += QLatin1StringView("(- ");
            writeValue(out, a);
            out += u')';
        } else if (e.op == Op::Plus) {
            writeValue(out, a);
        } else if (asCondition || isCondition(a)) {
            // Where a condition is wanted, Not is logical even over a plain column; elsewhere the
            // operand decides.
            out += QLatin1StringView("(NOT ");
            writeCondition(out, a);
            out += u')';
        } else {
            // Not of a number is Jet's bitwise Not: Not -1 = 0, Not 0 = -1.
            out += QLatin1StringView("(~ ");
            writeValue(out, a);
            out += u')';
        }
        return;
    }
    case ExprKind::Binary: writeBinary(out, e); return;
    case ExprKind::Like: writeLike(out, e); return;
    case ExprKind::IsNull:
        out += u'(';
        writeValue(out, *e.args[0]);
        out += e.negated ? QLatin1StringView(" IS NOT NULL)") : QLatin1StringView(" IS NULL)");
        return;
    case ExprKind::Between: {
        // SQLite treats BETWEEN as two comparisons with the first operand, so a collation on that
        // operand serves both bounds.
        const bool collate = !isPlainColumn(*e.args[0]) && mayBeText(typeOf(*e.args[0]))
                             && mayBeText(typeOf(*e.args[1]));
        out += u'(';
        writeOperand(out, *e.args[0], collate);
        out += e.negated ? QLatin1StringView(" NOT BETWEEN ") : QLatin1StringView(" BETWEEN ");
        writeValue(out, *e.args[1]);
        out += QLatin1StringView(" AND ");
        writeValue(out, *e.args[2]);
        out += u')';
        return;
    }
    case ExprKind::InList: {
        // SQLite takes the collation of IN from its left operand, so the list items carry none.
        // One item that may be text is reason enough to add it.
        bool anyText = false;
        for (size_t k = 1; k < e.args.size(); ++k)
            anyText = anyText || mayBeText(typeOf(*e.args[k]));
        const bool collate = !isPlainColumn(*e.args[0]) && mayBeText(typeOf(*e.args[0])) && anyText;
        out += u'(';
        writeOperand(out, *e.args[0], collate);
        out += e.negated ? QLatin1StringView(" NOT IN (") : QLatin1StringView(" IN (");
        for (size_t k = 1; k < e.args.size(); ++k) {
            if (k > 1)
                out += QLatin1StringView(", ");
            writeValue(out, *e.args[k]);
        }
        out += QLatin1StringView("))");
        return;
    }
    case ExprKind::InSelect: {
        // The sub-select's own type is not asked; the left operand alone decides on the collation.
        // SelectUse::InList matters for a TOP inside, where the whole set of rows counts and not
        // just the first.
        const bool collate = !isPlainColumn(*e.args[0]) && mayBeText(typeOf(*e.args[0]));
        out += u'(';
        writeOperand(out, *e.args[0], collate);
        out += e.negated ? QLatin1StringView(" NOT IN (") : QLatin1StringView(" IN (");
        writeSelect(out, *e.select, SelectUse::InList);
        out += QLatin1StringView("))");
        return;
    }
    case ExprKind::Exists:
        out += QLatin1StringView("EXISTS (");
        writeSelect(out, *e.select, SelectUse::Exists);
        out += u')';
        return;
    case ExprKind::Subquery:
        out += u'(';
        writeSelect(out, *e.select, SelectUse::Scalar);
        out += u')';
        return;
    case ExprKind::Call: writeCall(out, e); return;
    }
}

void SqlWriter::writeBinary(QString &out, const Expr &e)
{
    const Expr &a = *e.args[0];
    const Expr &b = *e.args[1];
    if (const char *cmp = comparisonText(e.op)) {
        // Text compares without regard to letter case. A column brings its own NOCASE (and
        // keeps its index usable); anything else is given it here.
        const bool collate =
            !isPlainColumn(a) && !isPlainColumn(b) && mayBeText(typeOf(a)) && mayBeText(typeOf(b));
        out += u'(';
        // For example, Name & '' = 'x' gives ((jet_concat(Name, '')) COLLATE NOCASE = 'x'), while
        // Name = 'x' is written without a collation.
        writeOperand(out, a, collate);
        out += QLatin1StringView(cmp);
        writeValue(out, b);
        out += u')';
        return;
    }
    switch (e.op) {
    case Op::And:
    case Op::Or:
        out += u'(';
        writeCondition(out, a);
        out += e.op == Op::And ? QLatin1StringView(" AND ") : QLatin1StringView(" OR ");
        writeCondition(out, b);
        out += u')';
        return;
    case Op::Xor:
    case Op::Eqv:
        // Each side is first made 1 or 0, so 5 Xor 3 compares 1 with 1 and is false, where
        // comparing the numbers would make it true. A Null side falls to ELSE and counts as 0.
        out += QLatin1StringView("((CASE WHEN ");
        writeCondition(out, a);
        out += QLatin1StringView(" THEN 1 ELSE 0 END)");
        out += e.op == Op::Xor ? QLatin1StringView(" <> ") : QLatin1StringView(" = ");
        out += QLatin1StringView("(CASE WHEN ");
        writeCondition(out, b);
        out += QLatin1StringView(" THEN 1 ELSE 0 END))");
        return;
    case Op::Imp:
        // False only when the first side is true and the second false. Through the OR, a true
        // second side gives true even when the first is Null.
        out += QLatin1StringView("((NOT ");
        writeCondition(out, a);
        out += QLatin1StringView(") OR ");
        writeCondition(out, b);
        out += u')';
        return;
    case Op::Concat: writeConcat(out, e); return;
    case Op::Add: {
        // The types choose between three spellings: 'a' + 'b' uses ||, Weight + 1 uses + because
        // one number or date is enough, and Name + Tag, both Unknown, goes to jet_add().
        const StaticType ta = typeOf(a);
        const StaticType tb = typeOf(b);
        if (ta == StaticType::Text && tb == StaticType::Text) {
            // + joins two texts, Null making the result Null
            out += u'(';
            writeValue(out, a);
            out += QLatin1StringView(" || ");
            writeValue(out, b);
            out += u')';
        } else if (isNumeric(ta) || isNumeric(tb) || ta == StaticType::Date
                   || tb == StaticType::Date) {
            out += u'(';
            writeValue(out, a);
            out += QLatin1StringView(" + ");
            writeValue(out, b);
            out += u')';
        } else {
            // only known when it runs: texts are joined, numbers added
            out += QLatin1StringView("jet_add(");
            writeValue(out, a);
            out += QLatin1StringView(", ");
            writeValue(out, b);
            out += u')';
        }
        return;
    }
    case Op::Subtract:
    case Op::Multiply:
        out += u'(';
        writeValue(out, a);
        out += e.op == Op::Subtract ? QLatin1StringView(" - ") : QLatin1StringView(" * ");
        writeValue(out, b);
        out += u')';
        return;
    case Op::Divide:
        // / always divides as real numbers in Jet
        out += u'(';
        // SQLite divides two integers as integers: 7 / 2 is 3, but 7 / 2.0 is 3.5. A literal
        // divisor therefore just gets ".0", so Weight / 2 is written (Weight / 2.0).
        if (isIntegerLiteral(b)) {
            writeValue(out, a);
            out += QLatin1StringView(" / ");
            out += b.text;
            out += QLatin1StringView(".0");
        } else if (typeOf(a) == StaticType::Real || typeOf(b) == StaticType::Real) {
            writeValue(out, a);
            out += QLatin1StringView(" / ");
            writeValue(out, b);
        } else {
            // One real operand makes the whole division real, so casting the left side is enough.
            out += QLatin1StringView("CAST(");
            writeValue(out, a);
            out += QLatin1StringView(" AS REAL) / ");
            writeValue(out, b);
        }
        out += u')';
        return;
    case Op::IntDivide:
    case Op::Mod:
    case Op::Power:
        // The jet_ names written here and below are functions, which must be registered on the
        // connection before the text is prepared.
        out += e.op == Op::IntDivide ? QLatin1StringView("jet_idiv(")
               : e.op == Op::Mod     ? QLatin1StringView("jet_mod(")
                                     : QLatin1StringView("jet_pow(");
        writeValue(out, a);
        out += QLatin1StringView(", ");
        writeValue(out, b);
        out += u')';
        return;
    default: return;
    }
}

// Flattens a chain from left to right, so ((a & b) & c) becomes the single call jet_concat(a, b,
// c) rather than one call inside another. An operand that is an alias counts as one part.
void SqlWriter::collectConcat(const Expr &e, std::vector<const Expr *> &parts)
{
    requireRoomForAnotherLevel();
    if (e.kind == ExprKind::Binary && e.op == Op::Concat) {
        collectConcat(*e.args[0], parts);
        collectConcat(*e.args[1], parts);
    } else {
        parts.push_back(&e);
    }
}

void SqlWriter::writeConcat(QString &out, const Expr &e)
{
    // & joins the texts of its operands (numbers as Jet writes them), Null counting as empty.
    std::vector<const Expr *> parts;
    collectConcat(e, parts);
    out += QLatin1StringView("jet_concat(");
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k)
            out += QLatin1StringView(", ");
        writeValue(out, *parts[k]);
    }
    out += u')';
}

void SqlWriter::writeLike(QString &out, const Expr &e)
{
    const Expr &subject = *e.args[0];
    const Expr &pattern = *e.args[1];
    if (pattern.kind == ExprKind::String) {
        // A pattern with % or _ is read with those wildcards (where * ? # are plain
        // characters); otherwise with Jet's * ? #. Patterns SQLite's LIKE can express are
        // given to it, so that an index on the column can serve a prefix.
        QString p = pattern.text;
        // The style is chosen for the whole pattern: 'Bel*' becomes LIKE 'Bel%', but in 'A_*' the
        // underscore makes the star a plain character.
        const bool percentStyle = p.contains(u'%') || p.contains(u'_');
        // Bracketed sets and the # wildcard have no counterpart in LIKE. In the percent style # is
        // an ordinary character and needs no special treatment.
        const bool needsJet = p.contains(u'[') || (!percentStyle && p.contains(u'#'));
        if (!needsJet) {
            if (!percentStyle) {
                p.replace(u'*', u'%');
                p.replace(u'?', u'_');
            }
            out += u'(';
            writeValue(out, subject);
            out += e.negated ? QLatin1StringView(" NOT LIKE ") : QLatin1StringView(" LIKE ");
            out += quoteText(p);
            out += u')';
            return;
        }
    }
    // A pattern that is not a literal also comes here, since its style is known only when the
    // statement runs.
    out += e.negated ? QLatin1StringView("(NOT jet_like(") : QLatin1StringView("(jet_like(");
    writeValue(out, subject);
    out += QLatin1StringView(", ");
    writeValue(out, pattern);
    out += QLatin1StringView("))");
}

void SqlWriter::writeCall(QString &out, const Expr &e)
{
    const FunctionInfo *f = findFunction(e.text);
    if (!f) {
        // not a Jet function: SQLite's own, as written
        out += e.text;
        out += u'(';
        for (size_t k = 0; k < e.args.size(); ++k) {
            if (k)
                out += QLatin1StringView(", ");
            writeValue(out, *e.args[k]);
        }
        out += u')';
        return;
    }
    switch (f->form) {
    case FunctionForm::IIf:
        // Only the branch taken is evaluated, as in Jet.
        out += QLatin1StringView("(CASE WHEN ");
        // Arguments that were left out are written as NULL, here and in the forms below, so the
        // SQL stays well formed however few were given.
        if (!e.args.empty())
            writeCondition(out, *e.args[0]);
        else
            out += QLatin1StringView("NULL");
        out += QLatin1StringView(" THEN ");
        if (e.args.size() > 1)
            writeValue(out, *e.args[1]);
        else
            out += QLatin1StringView("NULL");
        out += QLatin1StringView(" ELSE ");
        if (e.args.size() > 2)
            writeValue(out, *e.args[2]);
        else
            out += QLatin1StringView("NULL");
        out += QLatin1StringView(" END)");
        return;
    case FunctionForm::IsNull:
        out += u'(';
        if (!e.args.empty())
            writeValue(out, *e.args[0]);
        else
            out += QLatin1StringView("NULL");
        out += QLatin1StringView(" IS NULL)");
        return;
    case FunctionForm::Nz:
        out += QLatin1StringView("coalesce(");
        if (!e.args.empty())
            writeValue(out, *e.args[0]);
        else
            out += QLatin1StringView("NULL");
        out += QLatin1StringView(", ");
        // SQLite's coalesce() needs at least two arguments, so a default is written when Nz has
        // only one.
        if (e.args.size() > 1)
            writeValue(out, *e.args[1]);
        else
            out += QLatin1StringView("''");
        out += u')';
        return;
    case FunctionForm::MinMax:
    case FunctionForm::Call: break;
    }
    out += QLatin1StringView(f->sqlName);
    out += u'(';
    // On a call, negated carries the DISTINCT of an aggregate, as in Count(DISTINCT x).
    if (e.negated)
        out += QLatin1StringView("DISTINCT ");
    for (size_t k = 0; k < e.args.size(); ++k) {
        if (k)
            out += QLatin1StringView(", ");
        const Expr &arg = *e.args[k];
        if (f->form == FunctionForm::MinMax && !isPlainColumn(arg) && mayBeText(typeOf(arg)))
            writeOperand(out, arg, true); // Min and Max of text ignore letter case
        else
            writeValue(out, arg);
    }
    out += u')';
}

// Writes a value as it is to be stored in a column of the declared type, adding a conversion only
// where the static type does not already fit. A table column is Unknown here and so usually gets
// the run-time conversion. An empty declared type leaves the value as it is.
QString SqlWriter::storedValue(const Expr &e, const QString &declared)
{
    QString out;
    const StaticType t = typeOf(e);
    if (declared.isEmpty()) {
        writeValue(out, e);
        return out;
    }
    if (types::isDate(declared)) {
        // a text stored into a date column is read as a date, as Jet does
        if (t == StaticType::Date || isNumeric(t) || t == StaticType::Null) {
            writeValue(out, e);
        } else {
            out += QLatin1StringView("jet_todate(");
            writeValue(out, e);
            out += u')';
        }
    } else if (types::isYesNo(declared)) {
        // a Yes/No holds -1 for any true value and is never Null: Null stores No
        if (e.kind == ExprKind::Null) {
            out += u'0';
        } else if (e.kind == ExprKind::Boolean) {
            writeValue(out, e);
        } else if (e.kind == ExprKind::Number) {
            // A literal is decided here and now: 0.5 and 7 both store -1, and 0 stores 0.
            out += e.text.toDouble() != 0 ? QLatin1StringView("-1") : QLatin1StringView("0");
        } else {
            // The CASE turns any true value into -1, and a Null, being not true, goes to ELSE and
            // stores 0.
            out += QLatin1StringView("(CASE WHEN ");
            writeCondition(out, e);
            out += QLatin1StringView(" THEN -1 ELSE 0 END)");
        }
    } else if (types::isText(declared)) {
        // A date is a serial number to SQLite, so without jet_datetext() the digits of that number
        // would be stored. Integers, texts and values of unknown type go in as they are.
        if (t == StaticType::Real || t == StaticType::Date) {
            out += t == StaticType::Date ? QLatin1StringView("jet_datetext(")
                                         : QLatin1StringView("jet_cstr(");
            writeValue(out, e);
            out += u')';
        } else {
            writeValue(out, e);
        }
    } else if (declared.startsWith(QLatin1String("CURRENCY"), Qt::CaseInsensitive)) {
        // currency keeps four decimals
        if (t == StaticType::Integer || t == StaticType::Null) {
            writeValue(out, e);
        } else {
            out += QLatin1StringView("jet_ccur(");
            writeValue(out, e);
            out += u')';
        }
    } else if (types::isInteger(declared)) {
        // a whole-number column rounds as Jet rounds and refuses a text that is not a number
        if (t == StaticType::Integer || t == StaticType::Boolean || t == StaticType::Null) {
            writeValue(out, e);
        } else {
            out += QLatin1StringView("jet_toint(");
            writeValue(out, e);
            out += u')';
        }
    } else if (types::isReal(declared)
               || declared.startsWith(QLatin1String("NUM"), Qt::CaseInsensitive)) {
        // a text that is not a number is refused, as Jet refuses it
        if (t == StaticType::Text || t == StaticType::Unknown) {
            out += QLatin1StringView("jet_tonumber(");
            writeValue(out, e);
            out += u')';
        } else {
            writeValue(out, e);
        }
    } else {
        writeValue(out, e);
    }
    return out;
}

// --- queries -----------------------------------------------------------------------------------

QString SqlWriter::query(const Select &s, const std::vector<QString> *storedTypes)
{
    QString out;
    out.reserve(256);
    // Entry i of the list belongs to item i. The pointer reaches writeSelectBody() through this
    // member, and is dropped for a union, whose parts are written without store conversions.
    storeTypes_ = s.unionNext ? nullptr : storedTypes;
    writeSelect(out, s, SelectUse::Statement);
    storeTypes_ = nullptr;
    return out;
}

QString SqlWriter::tableRef(const TableRef &t)
{
    QString out;
    writeTableRef(out, t, false);
    return out;
}

// Writes a whole select, with its union parts, and leaves the alias state as it found it. The use
// tells how much of the result the surrounding text reads, which decides how a TOP is written.
void SqlWriter::writeSelect(QString &out, const Select &s, SelectUse use)
{
    requireRoomForAnotherLevel();
    // A nested select resolves its names on its own.
    const Select *savedScope = aliasScope_;
    const int savedItem = currentItem_;
    const int savedContext = context_;
    std::vector<int> savedExpanding;
    // The aliases being expanded outside are no bar inside, so the nested select begins with an
    // empty list and the outer one is swapped back at the end.
    savedExpanding.swap(expanding_);
    setScope(nullptr, -1);
    if (!s.unionNext) {
        if (!writeSubselectTop(out, s, use))
            writeSelectBody(out, s, true);
    } else {
        for (const Select *part = &s; part; part = part->unionNext) {
            // UNION drops equal rows, and with NOCASE on the text items 'bull' and 'Bull' are
            // equal. unionAll on a part describes its link to the part after it.
            collateItems_ = !part->unionAll;
            // SQLite accepts ORDER BY and LIMIT only at the end of a compound select, so a part
            // with its own is wrapped in a sub-select. The first part's ORDER BY is that of the
            // union; a TOP there needs it inside as well.
            if (part->hasTop || (part != &s && !part->orderBy.empty())) {
                out += QLatin1StringView("SELECT * FROM (");
                writeSelectBody(out, *part, true);
                out += u')';
            } else {
                // the union's ORDER BY comes after its last part; the writer's caches know a
                // select by its place, so the part is written where it is, not from a copy
                writeSelectBody(out, *part, true, false);
            }
            if (part->unionNext)
                out += part->unionAll ? QLatin1StringView(" UNION ALL ")
                                      : QLatin1StringView(" UNION ");
        }
        if (!s.orderBy.empty()) {
            out += QLatin1StringView(" ORDER BY ");
            for (size_t k = 0; k < s.orderBy.size(); ++k) {
                if (k)
                    out += QLatin1StringView(", ");
                // No alias scope is open here, so a name goes out as written and SQLite matches it
                // with the union's result columns.
                writeValue(out, *s.orderBy[k].expr);
                if (s.orderBy[k].descending)
                    out += QLatin1StringView(" DESC");
            }
        }
    }
    aliasScope_ = savedScope;
    currentItem_ = savedItem;
    expanding_.swap(savedExpanding);
    context_ = savedContext;
}

QString SqlWriter::distinctRowKey(const Select &s) const
{
    // DISTINCTROW gives each row of the one table the list shows once, however many rows of
    // the other tables of the join match it.
    if (s.quantifier != Select::DistinctRow || !s.groupBy.empty() || s.from.empty())
        return {};
    // A single table without a join gives each of its rows once already, so no grouping is needed.
    if (s.from.size() == 1 && s.from[0]->kind != TableRef::Join)
        return {};
    // Every column the list reads must be qualified by the same table; an item may be an
    // expression of that table's columns ("IIf(Bull.LocalBullID Is Null,'A','N') AS Type").
    QString table;
    bool unknown = false;
    // Walks the items and keeps the first qualifier it meets. A different qualifier, a bare column
    // or a sub-select sets unknown, which ends the search, and the rows are then left ungrouped.
    const std::function<void(const Expr &)> visit = [&](const Expr &e) {
        requireRoomForAnotherLevel();
        if (unknown)
            return;
        if (e.select) { // a subquery reads other tables
            unknown = true;
            return;
        }
        if (e.kind == ExprKind::Column || e.kind == ExprKind::Star) {
            if (e.qualifier.isEmpty())
                unknown = true;
            else if (table.isEmpty())
                table = e.qualifier;
            else if (table.compare(e.qualifier, Qt::CaseInsensitive) != 0)
                unknown = true;
            return;
        }
        for (const Expr *arg : e.args)
            visit(*arg);
    };
    // Bull.Name with Bull.Born leaves table at Bull and leads to the key Bull.rowid; adding
    // Cow.Name would give no key.
    for (const SelectItem &item : s.items)
        visit(*item.expr);
    if (unknown || table.isEmpty())
        return {};
    // the table must be a named table of the FROM clause
    for (const TableRef *t : namedTables(s.from))
        if (t->exposedName().compare(table, Qt::CaseInsensitive) == 0)
            return quoteName(t->exposedName()) + QLatin1StringView(".rowid");
    return {};
}

// Without items, only FROM to HAVING is written, for callers that put a select list of their own
// in front. withOrder set to false leaves the ORDER BY for the end of a union.
void SqlWriter::writeSelectBody(QString &out, const Select &s, bool withItems, bool withOrder)
{
    // Both members are meant for this one body. They are read and cleared before anything nested
    // is written, so that a sub-select among the items or in FROM does not pick them up.
    const std::vector<QString> *storeTypes = storeTypes_;
    storeTypes_ = nullptr;
    const bool collateItems = collateItems_ || s.quantifier == Select::Distinct;
    collateItems_ = false;
    if (withItems) {
        out += QLatin1StringView("SELECT ");
        if (s.quantifier == Select::Distinct)
            out += QLatin1StringView("DISTINCT ");
        // Jet names the columns of two tables that share a name by their tables.
        for (size_t i = 0; i < s.items.size(); ++i) {
            const SelectItem &item = s.items[i];
            if (i)
                out += QLatin1StringView(", ");
            // Aliases are open while the list is written and closed again before FROM, WHERE and
            // GROUP BY, where a name goes out as it stands.
            setScope(&s, int(i));
            const Expr &e = *item.expr;
            if (storeTypes && i < storeTypes->size() && e.kind != ExprKind::Star)
                out += storedValue(e, (*storeTypes)[i]);
            else
                writeValue(out, e);
            // Asked while the scope is still set; after setScope(nullptr, -1) the answer would be
            // -1 for any name.
            const bool aliasReference = aliasTarget(e) >= 0;
            if (collateItems && e.kind != ExprKind::Star && !isPlainColumn(e)
                && mayBeText(typeOf(e)))
                out += collateNoCase;
            setScope(nullptr, -1);
            if (e.kind == ExprKind::Star)
                continue;
            if (!item.alias.isEmpty()) {
                out += QLatin1StringView(" AS ");
                out += quoteName(item.alias);
            } else if (e.kind != ExprKind::Column || aliasReference) {
                // Without a name of its own such a column would be called by SQLite after its
                // text, and a lookup by columnName() would miss it. A name that was expanded as an
                // alias needs this too.
                out += QLatin1StringView(" AS ");
                out += quoteName(columnName(s, int(i)));
            } else if (!e.qualifier.isEmpty()) {
                // With Cow.ID and Dam.ID in one list, the two are named [Cow.ID] and [Dam.ID].
                // Items with an alias do not clash, and the first clash found is enough, so the
                // search stops there.
                for (size_t j = 0; j < s.items.size(); ++j) {
                    const Expr &other = *s.items[j].expr;
                    if (j != i && s.items[j].alias.isEmpty() && other.kind == ExprKind::Column
                        && other.text.compare(e.text, Qt::CaseInsensitive) == 0
                        && other.qualifier.compare(e.qualifier, Qt::CaseInsensitive) != 0) {
                        out += QLatin1StringView(" AS ");
                        out += quoteName(e.qualifier + u'.' + e.text);
                        break;
                    }
                }
            }
        }
    }
    if (!s.from.empty()) {
        out += QLatin1StringView(" FROM ");
        writeFrom(out, s.from);
    }
    if (s.where) {
        out += QLatin1StringView(" WHERE ");
        writeCondition(out, *s.where);
    }
    const QString rowKey = distinctRowKey(s);
    if (!s.groupBy.empty()) {
        out += QLatin1StringView(" GROUP BY ");
        for (size_t k = 0; k < s.groupBy.size(); ++k) {
            if (k)
                out += QLatin1StringView(", ");
            const Expr &g = *s.groupBy[k];
            // Groups are formed by comparing texts, so a computed text gets NOCASE to put 'bull'
            // and 'Bull' in one group.
            writeOperand(out, g, !isPlainColumn(g) && mayBeText(typeOf(g)));
        }
    } else if (!rowKey.isEmpty()) {
        // SQLite lets a grouped select read columns outside its GROUP BY. As every listed column
        // belongs to the row with this rowid, each group gives exactly that row's values.
        out += QLatin1StringView(" GROUP BY ");
        out += rowKey;
    }
    if (s.having) {
        out += QLatin1StringView(" HAVING ");
        writeCondition(out, *s.having);
    }
    // Returning here also keeps writeTopLimit() from calling itself without end, since it uses
    // this method to write the rows it counts.
    if (!withItems)
        return;
    if (withOrder && !s.orderBy.empty()) {
        out += QLatin1StringView(" ORDER BY ");
        for (size_t k = 0; k < s.orderBy.size(); ++k) {
            if (k)
                out += QLatin1StringView(", ");
            writeOrderKey(out, s, s.orderBy[k]);
        }
    }
    writeTopLimit(out, s);
}

// Gives back the key itself, at the same address, when it names no item; callers compare addresses
// to tell the two cases apart.
const Expr *SqlWriter::orderKeyExpr(const Select &s, const Expr &key) const
{
    // ORDER BY 2, ORDER BY an alias: the item's expression
    if (isIntegerLiteral(key)) {
        // Positions count from 1, so ORDER BY 2 is items[1]. A number outside the list is treated
        // as an ordinary key.
        const int position = key.text.toInt();
        if (position >= 1 && size_t(position) <= s.items.size())
            return s.items[size_t(position - 1)].expr;
        return &key;
    }
    if (key.kind == ExprKind::Column && key.qualifier.isEmpty()) {
        for (const SelectItem &item : s.items)
            if (!item.alias.isEmpty() && item.alias.compare(key.text, Qt::CaseInsensitive) == 0)
                return item.expr;
    }
    return &key;
}

void SqlWriter::writeOrderKey(QString &out, const Select &s, const OrderItem &o)
{
    const Expr &key = *o.expr;
    const Expr *target = orderKeyExpr(s, key);
    if (target != &key) {
        // SQLite reads a position or an alias of the select list itself
        if (isIntegerLiteral(key))
            out += key.text;
        else
            out += quoteName(key.text);
        // An item that is not a plain column brings no collation, so text in it would otherwise
        // sort capitals before small letters.
        if (!isPlainColumn(*target) && target->kind != ExprKind::Star && mayBeText(typeOf(*target)))
            out += collateNoCase;
    } else {
        // The key is not an item of the list, so -1 is given and no alias is passed over: in ORDER
        // BY W + 1, W is written out as its expression.
        setScope(&s, -1);
        writeOperand(out, key, !isPlainColumn(key) && mayBeText(typeOf(key)));
        setScope(nullptr, -1);
    }
    if (o.descending)
        out += QLatin1StringView(" DESC");
}

// Returns true when it has written the whole select, and false to leave that to writeSelectBody()
// with its usual LIMIT.
bool SqlWriter::writeSubselectTop(QString &out, const Select &s, SelectUse use)
{
    // SQLite cannot read the outer row inside a LIMIT, so the count of tied rows the statement's
    // TOP writes there would lose it. A sub-select's TOP is written where the outer row is seen.
    if (!s.hasTop || use == SelectUse::Statement || use == SelectUse::Derived)
        return false;
    if (use == SelectUse::Scalar || use == SelectUse::Exists) {
        // Only the first row counts (or whether there is one): its first rows in order.
        const Select *outer = plainLimit_;
        // Marks this select, by address, as one whose TOP becomes a plain LIMIT; rows that tie
        // make no difference when only the first is read. The former mark is restored because such
        // sub-selects can be nested.
        plainLimit_ = &s;
        writeSelectBody(out, s, true);
        plainLimit_ = outer;
        return true;
    }
    // IN (SELECT TOP ...): the rows that rank within the first n (or n percent), ties kept,
    // ranked over the rows of this outer row.
    if (s.orderBy.empty() && !s.topPercent)
        return false; // a plain LIMIT
    // The wrapper below calls its one result column qw_v, so it needs exactly one item, and not a
    // star.
    if (s.items.size() != 1 || s.items[0].expr->kind == ExprKind::Star)
        return false;
    const QString n = numberText(s.top);
    // TOP 2 ID FROM Cow ORDER BY Weight becomes: SELECT qw_v FROM (SELECT qw_v, rank() OVER (ORDER
    // BY qw_k1) AS qw_r, count(*) OVER () AS qw_c FROM (SELECT ID AS qw_v, Weight AS qw_k1 FROM
    // Cow)) WHERE qw_r <= 2.
    out += QLatin1StringView("SELECT qw_v FROM (SELECT qw_v, ");
    if (s.orderBy.empty()) {
        // Only a percentage comes here without an ORDER BY. The rows are numbered as they come,
        // since rank() without an order would give all of them 1.
        out += QLatin1StringView("row_number() OVER ()");
    } else {
        out += QLatin1StringView("rank() OVER (ORDER BY ");
        writeRankOrder(out, s);
        out += u')';
    }
    out += QLatin1StringView(" AS qw_r, count(*) OVER () AS qw_c FROM (SELECT ");
    if (s.quantifier == Select::Distinct)
        out += QLatin1StringView("DISTINCT ");
    const Expr &item = *s.items[0].expr;
    setScope(&s, 0);
    writeValue(out, item);
    if (!isPlainColumn(item) && mayBeText(typeOf(item)))
        out += collateNoCase;
    setScope(nullptr, -1);
    out += QLatin1StringView(" AS qw_v");
    if (!s.orderBy.empty())
        out += QLatin1StringView(", ");
    writeRankKeyColumns(out, s);
    writeSelectBody(out, s, false);
    out += QLatin1StringView(")) WHERE qw_r <= ");
    // Rounds up without a ceiling function: 30 percent of 5 rows is 1.5, the cast gives 1, and 1.5
    // > 1 adds 1, so ranks up to 2 are kept.
    if (s.topPercent)
        out +=
            QStringLiteral(
                "(CAST(qw_c * %1 / 100.0 AS INTEGER) + (qw_c * %1 / 100.0 > CAST(qw_c * %1 / 100.0 AS INTEGER)))")
                .arg(n);
    else
        out += n;
    return true;
}

// The ORDER BY keys of a TOP as the columns qw_k1, qw_k2, ... of the rows ranked, each written
// in the scope of the select item it names (if it names one).
void SqlWriter::writeRankKeyColumns(QString &out, const Select &s)
{
    for (size_t k = 0; k < s.orderBy.size(); ++k) {
        if (k)
            out += QLatin1StringView(", ");
        const Expr *target = orderKeyExpr(s, *s.orderBy[k].expr);
        // In "UCase(Name) AS Name ... ORDER BY Name" the key is the expression of item 0. Written
        // in the scope of that item, its inner Name is the column; with -1 it would be taken for
        // the alias and expanded once more.
        setScope(&s, -1);
        for (size_t i = 0; i < s.items.size(); ++i)
            if (s.items[i].expr == target)
                setScope(&s, int(i));
        // A position can land on a star, which has no single value. NULL keeps its place, because
        // writeRankOrder() expects a qw_k column for each key.
        if (target->kind == ExprKind::Star)
            out += QLatin1StringView("NULL");
        else
            writeOperand(out, *target, !isPlainColumn(*target) && mayBeText(typeOf(*target)));
        setScope(nullptr, -1);
        out += QStringLiteral(" AS qw_k%1").arg(k + 1);
    }
}

// The rank's ORDER BY over those columns: "qw_k1 DESC, qw_k2".
void SqlWriter::writeRankOrder(QString &out, const Select &s)
{
    // The numbering must match that of writeRankKeyColumns(). Collations are put on the columns
    // there and only the direction is added here.
    for (size_t k = 0; k < s.orderBy.size(); ++k) {
        if (k)
            out += QLatin1StringView(", ");
        out += QStringLiteral("qw_k%1").arg(k + 1);
        if (s.orderBy[k].descending)
            out += QLatin1StringView(" DESC");
    }
}

// Appends the LIMIT that stands for TOP. Where ties or a percentage decide the number of rows, the
// LIMIT holds a sub-select that writes the same FROM to HAVING again and counts them.
void SqlWriter::writeTopLimit(QString &out, const Select &s)
{
    if (!s.hasTop)
        return;
    const QString n = numberText(s.top);
    if (plainLimit_ == &s) {
        // The reader needs one row at most here, so TOP 10 PERCENT becomes LIMIT 1 and TOP 0
        // PERCENT becomes LIMIT 0.
        out += QLatin1StringView(" LIMIT ");
        // n percent of the rows is at least their first row when there is one
        out += s.topPercent ? (s.top > 0 ? QStringLiteral("1") : QStringLiteral("0")) : n;
        return;
    }
    // n PERCENT of the rows, a part of a row counting as a row
    const auto roundUp = [](const QString &x) {
        // For 25 percent of 10 rows, 2.5 is cast to 2 and the comparison adds 1, giving 3; for 20
        // percent, 2.0 is not above 2 and the result stays 2.
        return QStringLiteral("(CAST(%1 AS INTEGER) + (%1 > CAST(%1 AS INTEGER)))").arg(x);
    };
    const QString bound = s.topPercent ? roundUp(QStringLiteral("qw_c * %1 / 100.0").arg(n)) : n;
    // Without an ORDER BY no rows can tie, so a fixed number is a plain LIMIT and only a
    // percentage needs a count.
    if (s.orderBy.empty()) {
        if (!s.topPercent) {
            out += QLatin1StringView(" LIMIT ");
            out += n;
            return;
        }
        out += QLatin1StringView(" LIMIT (SELECT ");
        out += roundUp(QStringLiteral("count(*) * %1 / 100.0").arg(n));
        out += QLatin1StringView(" FROM (SELECT ");
        // DISTINCT shrinks the result, so the list is written again to count the distinct rows.
        // Otherwise a constant for each row is enough.
        if (s.quantifier == Select::Distinct) {
            out += QLatin1StringView("DISTINCT ");
            for (size_t i = 0; i < s.items.size(); ++i) {
                if (i)
                    out += QLatin1StringView(", ");
                setScope(&s, int(i));
                writeValue(out, *s.items[i].expr);
            }
            setScope(nullptr, -1);
        } else {
            out += u'1';
        }
        writeSelectBody(out, s, false);
        out += QLatin1StringView("))");
        return;
    }
    // Jet's TOP keeps the rows that tie with the last one on the ORDER BY keys: as many rows
    // as rank within the first n.
    out += QLatin1StringView(" LIMIT (SELECT count(*) FROM (SELECT rank() OVER (ORDER BY ");
    // With weights 9, 8, 8, 7 in descending order the ranks are 1, 2, 2, 4. For TOP 2, three rows
    // have a rank of at most 2, so the limit is 3 and both rows of weight 8 are kept.
    writeRankOrder(out, s);
    out += QLatin1StringView(") AS qw_r");
    if (s.topPercent)
        out += QLatin1StringView(", count(*) OVER () AS qw_c");
    out += QLatin1StringView(" FROM (SELECT ");
    // Ranking must see the rows that remain after DISTINCT, so the items stand beside the keys.
    // The comma after each item is right because at least one key column follows.
    if (s.quantifier == Select::Distinct) {
        out += QLatin1StringView("DISTINCT ");
        for (size_t i = 0; i < s.items.size(); ++i) {
            setScope(&s, int(i));
            writeValue(out, *s.items[i].expr);
            out += QLatin1StringView(", ");
        }
        setScope(nullptr, -1);
    }
    writeRankKeyColumns(out, s);
    writeSelectBody(out, s, false);
    out += QLatin1StringView(")) WHERE qw_r <= ");
    out += bound;
    out += u')';
}

void SqlWriter::writeFrom(QString &out, const std::vector<TableRef *> &from)
{
    for (size_t k = 0; k < from.size(); ++k) {
        if (k)
            out += QLatin1StringView(", ");
        writeTableRef(out, *from[k], false);
    }
}

void SqlWriter::writeTableRef(QString &out, const TableRef &t, bool inJoinRight)
{
    requireRoomForAnotherLevel();
    switch (t.kind) {
    case TableRef::Table:
        out += quoteName(t.name);
        if (!t.alias.isEmpty()) {
            out += QLatin1StringView(" AS ");
            out += quoteName(t.alias);
        }
        return;
    case TableRef::Subquery:
        out += u'(';
        // The outer select sees these columns as plain ones and adds no collation. Computed texts
        // therefore get NOCASE here, or comparisons outside would depend on letter case.
        collateItems_ = true;
        writeSelect(out, *t.select, SelectUse::Derived);
        collateItems_ = false;
        out += u')';
        if (!t.alias.isEmpty()) {
            out += QLatin1StringView(" AS ");
            out += quoteName(t.alias);
        }
        return;
    case TableRef::Join:
        // SQLite joins from left to right, so a join on the right side needs brackets to stay one
        // unit, as in A LEFT JOIN (B INNER JOIN C ON ...) ON .... The left side groups correctly
        // by itself.
        if (inJoinRight)
            out += u'(';
        writeTableRef(out, *t.left, false);
        switch (t.joinType) {
        case TableRef::Inner: out += QLatin1StringView(" INNER JOIN "); break;
        case TableRef::Left: out += QLatin1StringView(" LEFT JOIN "); break;
        case TableRef::Right: out += QLatin1StringView(" RIGHT JOIN "); break;
        case TableRef::Cross: out += QLatin1StringView(" CROSS JOIN "); break;
        }
        writeTableRef(out, *t.right, true);
        if (t.on) {
            out += QLatin1StringView(" ON ");
            writeCondition(out, *t.on);
        }
        if (inJoinRight)
            out += u')';
        return;
    }
}

} // namespace qw::db::jet

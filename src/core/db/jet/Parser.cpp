/*
 * Turns the text of one SQL statement, or of a lone condition, into a tree by recursive descent.
 * The two entry functions at the end tokenize their own copy of the text and give it to a Parser,
 * whose methods share one read position and take their nodes from the arena of the
 * ParsedStatement. Each rule leaves the position on the first token it cannot use, and its caller
 * decides whether that token may follow. Recursion is limited while parsing, and the finished tree
 * is measured afterwards, because loops can build a deep tree without recursing.
 */
#include "core/db/jet/Parser.h"

#include "core/Errors.h"
#include "core/db/jet/StackRoom.h"

#include <QHash>
#include <utility>

namespace qw::db::jet {
namespace {

// How deep a statement may nest: parentheses, function calls, subqueries, joins and chains of
// operators all count. SQLite itself refuses an expression deeper than 1000, so nothing that
// could run is refused here. What a level takes of the stack depends on the build and the
// thread's stack on where the parser runs, so each level also asks for room on the stack
// (StackRoom.h) before it goes deeper, as do the passes that walk the tree.
constexpr int maxNesting = 1000;

QString tooDeep()
{
    return QStringLiteral("the statement is nested more than %1 levels deep").arg(maxNesting);
}

// Used when the stack runs short before the fixed limit is reached, so the message gives no
// number.
QString tooDeepForTheRoom()
{
    return QStringLiteral("the statement is nested more deeply than there is room for");
}

// A statement too deep to read is mostly huge (a sum of 200,000 terms is 400 KB): its message
// shows the beginning, so that a message box stays readable.
constexpr qsizetype shownOfTooDeep = 200;

// The deepest level of the tree under a statement, walked without recursion; stops counting
// once past the limit.
class DepthCheck {
public:
    bool tooDeep(const Stmt &s)
    {
        // The parts of a statement start at level 1. The expressions of a SELECT are one level
        // below their query and so start at level 2.
        select(s.select, 1);
        for (const auto &row : s.values)
            for (const Expr *e : row)
                expr(e, 1);
        for (const TableRef *t : s.from)
            table(t, 1);
        for (const SetItem &set : s.sets)
            expr(set.value, 1);
        expr(s.where, 1);
        for (const ColumnDef &c : s.columnDefs)
            expr(c.defaultValue, 1);
        return run();
    }
    bool tooDeep(const Expr *condition)
    {
        // 1 + 1 + 1 becomes Add(Add(1, 1), 1), whose deepest operand is at level 3. A lone
        // condition that adds 1000 numbers therefore passes and one that adds 1001 is refused,
        // although reading it takes a single level of recursion.
        expr(condition, 1);
        return run();
    }

private:
    // Exactly one of the three pointers is set, since the helpers below skip null; run finds the
    // kind of node by testing them in turn.
    struct Item {
        const Expr *expr = nullptr;
        const Select *select = nullptr;
        const TableRef *table = nullptr;
        int depth = 0;
    };
    // Nodes still to be visited, each with its level. When run stops early the remaining ones stay
    // in here, so an object is good for one check only.
    std::vector<Item> pending_;

    void expr(const Expr *e, int depth)
    {
        if (e)
            pending_.push_back({e, nullptr, nullptr, depth});
    }
    void select(const Select *s, int depth)
    {
        if (s)
            pending_.push_back({nullptr, s, nullptr, depth});
    }
    void table(const TableRef *t, int depth)
    {
        if (t)
            pending_.push_back({nullptr, nullptr, t, depth});
    }

    bool run()
    {
        while (!pending_.empty()) {
            // This has to be a copy: the pushes further down may reallocate the vector and would
            // leave a reference dangling.
            const Item item = pending_.back();
            pending_.pop_back();
            if (item.depth > maxNesting)
                return true;
            const int next = item.depth + 1;
            if (item.expr) {
                for (const Expr *arg : item.expr->args)
                    expr(arg, next);
                select(item.expr->select, next);
            } else if (item.select) {
                const Select &s = *item.select;
                for (const SelectItem &i : s.items)
                    expr(i.expr, next);
                for (const TableRef *t : s.from)
                    table(t, next);
                expr(s.where, next);
                for (const Expr *g : s.groupBy)
                    expr(g, next);
                expr(s.having, next);
                for (const OrderItem &o : s.orderBy)
                    expr(o.expr, next);
                select(s.unionNext, item.depth); // a union is written as a list, not nested
            } else {
                const TableRef &t = *item.table;
                select(t.select, next);
                table(t.left, next);
                table(t.right, next);
                expr(t.on, next);
            }
        }
        return false;
    }
};

// Words that end an expression or a select item, so they are never taken for an alias written
// without AS.
bool isClauseWord(const Token &t)
{
    // A bracketed name does not match, so [Order] can serve as an alias. A new keyword that may
    // follow a table or an expression belongs in this list as well. Without SET in it, UPDATE t
    // SET x = 1 would take SET for the alias of t.
    static const char *const words[] = {
        "FROM", "INTO",  "WHERE", "GROUP", "ORDER",  "HAVING", "UNION",   "ON",  "INNER",
        "LEFT", "RIGHT", "FULL",  "CROSS", "OUTER",  "JOIN",   "AS",      "SET", "VALUES",
        "AND",  "OR",    "NOT",   "LIKE",  "IS",     "IN",     "BETWEEN", "XOR", "EQV",
        "IMP",  "MOD",   "ASC",   "DESC",  "SELECT", "WITH",   "PERCENT"};
    if (t.kind != TokenKind::Name)
        return false;
    for (const char *w : words)
        if (t.isWord(QLatin1StringView(w)))
            return true;
    return false;
}

// Works on references into the ParsedStatement, which must outlive it. The token vector does not
// change during parsing, so methods may hold on to a Token reference after they have moved past
// that token.
class Parser {
public:
    explicit Parser(ParsedStatement &p) : p_(p), t_(p.tokens), a_(p.arena) {}

    // Each recursive step of the parser holds one of these while it runs.
    class Nested {
    public:
        explicit Nested(Parser &p) : p_(p)
        {
            // Level 1000 is still accepted and level 1001 fails. When this constructor throws, its
            // destructor does not run and the count stays raised, which does no harm because the
            // exception ends the whole parse.
            if (++p_.nesting_ > maxNesting)
                p_.failTooDeep();
            if (!roomForAnotherLevel())
                p_.fail(tooDeepForTheRoom(), shownOfTooDeep);
        }
        // Leaving a step gives its level back, so neighbours do not add up: only steps that are
        // open at the same time count.
        ~Nested() { --p_.nesting_; }
        Nested(const Nested &) = delete;
        Nested &operator=(const Nested &) = delete;

    private:
        Parser &p_;
    };

    void parseWhole()
    {
        Stmt &s = p_.statement;
        // The first word is only looked at here. The rule that is chosen reads its own keyword
        // again with expectWord, so it must not be skipped before the call.
        const Token &first = peek();
        if (first.isWord(QLatin1StringView("SELECT")) || first.isSymbol(u'(')) {
            s.kind = Stmt::Select;
            s.select = parseQuery();
        } else if (first.isWord(QLatin1StringView("INSERT"))) {
            parseInsert();
        } else if (first.isWord(QLatin1StringView("UPDATE"))) {
            parseUpdate();
        } else if (first.isWord(QLatin1StringView("DELETE"))) {
            parseDelete();
        } else if (first.isWord(QLatin1StringView("CREATE"))) {
            parseCreate();
        } else if (first.isWord(QLatin1StringView("ALTER"))) {
            parseAlter();
        } else if (first.isWord(QLatin1StringView("DROP"))) {
            parseDrop();
        } else if (first.isWord(QLatin1StringView("TRANSFORM"))) {
            fail(QStringLiteral("TRANSFORM ... PIVOT is not supported"));
        } else if (first.kind == TokenKind::Name) {
            // PRAGMA, VACUUM, BEGIN, SAVEPOINT ...: SQLite's own, passed through.
            s.kind = Stmt::Native;
            // The remaining tokens are left unread and no tree is built, so the checks below do
            // not apply. The text has still been through the lexer and must be lexically valid.
            return;
        } else {
            fail(QStringLiteral("a statement was expected"));
        }
        // One closing semicolon is allowed. Whatever follows it, a second statement for example,
        // is refused by the next check.
        if (peek().isSymbol(u';'))
            ++i_;
        if (peek().kind != TokenKind::End)
            fail(QStringLiteral("unexpected %1").arg(describe(peek())));
        // This needs the complete tree, so it comes last. It catches long chains such as a OR b OR
        // c, which the parser builds in a loop and which never raise the nesting count.
        if (DepthCheck().tooDeep(s))
            failTooDeep();
    }

    Expr *parseLoneCondition()
    {
        Expr *e = parseExpr();
        // A condition has no closing semicolon, unlike a statement: everything up to the end must
        // belong to the expression.
        if (peek().kind != TokenKind::End)
            fail(QStringLiteral("unexpected %1").arg(describe(peek())));
        if (DepthCheck().tooDeep(e))
            failTooDeep();
        return e;
    }

private:
    ParsedStatement &p_;
    std::vector<Token> &t_;
    Arena &a_;
    // Index of the next unread token. It stops on the End token and never goes past it, so there
    // is always a token to look at.
    size_t i_ = 0;
    int nesting_ = 0;
    QHash<QString, int> namedParameters_; // case-folded name: its number

    const Token &peek(size_t ahead = 0) const
    {
        const size_t k = i_ + ahead;
        // Looking too far ahead gives the End token, so callers can ask for peek(1) without
        // checking how many tokens are left.
        return k < t_.size() ? t_[k] : t_.back();
    }
    const Token &next() { return t_[i_ < t_.size() - 1 ? i_++ : i_]; }

    bool acceptWord(const char *word)
    {
        // Only plain words match, in any letter case. [FROM] in brackets is never taken for the
        // keyword.
        if (peek().isWord(QLatin1StringView(word))) {
            ++i_;
            return true;
        }
        return false;
    }
    bool acceptSymbol(char16_t c)
    {
        if (peek().isSymbol(c)) {
            ++i_;
            return true;
        }
        return false;
    }
    void expectWord(const char *word)
    {
        if (!acceptWord(word))
            fail(QStringLiteral("%1 expected, %2 found")
                     .arg(QLatin1StringView(word), describe(peek())));
    }
    void expectSymbol(char16_t c)
    {
        if (!acceptSymbol(c))
            fail(QStringLiteral("'%1' expected, %2 found").arg(QChar(c), describe(peek())));
    }

    static QString describe(const Token &t)
    {
        if (t.kind == TokenKind::End)
            return QStringLiteral("end of statement");
        if (t.kind == TokenKind::String)
            return QStringLiteral("'%1'").arg(t.value);
        // This shows what was written and not the code of a symbol, so => is reported as => even
        // though the lexer gave it the same code as >=.
        return QStringLiteral("'%1'").arg(t.text);
    }

    [[noreturn]] void fail(const QString &what, qsizetype shown = -1) const
    {
        // A negative shown means the whole statement. The position reported is that of the next
        // unread token, so a rule that wants to point at a token must call this before reading it.
        const QString sql = shown < 0 || p_.sql.size() <= shown
                                ? p_.sql
                                : p_.sql.left(shown) + QStringLiteral("...");
        throw DatabaseError(QStringLiteral("Syntax error (%1) at character %2 in: %3")
                                .arg(what)
                                .arg(peek().pos + 1)
                                .arg(sql));
    }
    [[noreturn]] void failTooDeep() const { fail(tooDeep(), shownOfTooDeep); }

    // A name: a word, a [bracketed name] or a number standing for a table (FROM 103).
    bool atName() const
    {
        const Token &t = peek();
        // The 103 in FROM 103 arrives as a number, because the lexer makes it a name only when a
        // point and a name follow. 1.5 is refused here because of its point.
        return t.isName() || (t.kind == TokenKind::Number && !t.text.contains(u'.'));
    }
    QString parseName()
    {
        // Clause words are not refused here. Where the grammar demands a name, as after the point
        // in t.Order, even a keyword is taken as one.
        if (!atName())
            fail(QStringLiteral("a name expected, %1 found").arg(describe(peek())));
        return next().text.toString();
    }

    QString parseOptionalAlias()
    {
        if (acceptWord("AS"))
            return parseAliasName();
        // Without AS, a clause word is left unread for the caller, so in FROM t WHERE the table
        // gets no alias. A string is accepted as an alias only after AS. An empty result means
        // that there is none.
        const Token &t = peek();
        if ((t.kind == TokenKind::Name && !isClauseWord(t)) || t.kind == TokenKind::QuotedName)
            return next().text.toString();
        return {};
    }
    QString parseAliasName()
    {
        // The content of a string is in value, with doubled quotes undone; its text is empty.
        if (peek().kind == TokenKind::String)
            return next().value;
        return parseName();
    }

    // --- queries ---------------------------------------------------------------------------

    Select *parseQuery()
    {
        // Parentheses and subqueries come back to this method, so it takes a level itself. The
        // terms of a union are read in the loop and share that one level.
        Nested nested(*this);
        Select *first = parseSelectTerm();
        Select *last = first;
        while (acceptWord("UNION")) {
            const bool all = acceptWord("ALL");
            Select *next = parseSelectTerm();
            last->unionNext = next;
            // The flag sits on the left one of the two terms it joins. For a UNION ALL b UNION c
            // it is true on a and false on b.
            last->unionAll = all;
            last = next;
        }
        // The last SELECT has read the ORDER BY that closes the union, but the order applies to
        // the whole result. It is moved to the first term, which is the one that callers receive.
        if (last != first && !last->orderBy.empty()) {
            first->orderBy = std::move(last->orderBy);
            // A vector that has been moved from holds unspecified content, so it is cleared
            // explicitly; otherwise the last term might still seem to have an order of its own.
            last->orderBy.clear();
        }
        return first;
    }

    Select *parseSelectTerm()
    {
        if (acceptSymbol(u'(')) {
            Select *s = parseQuery();
            expectSymbol(u')');
            return s;
        }
        return parseSelectCore();
    }

    Select *parseSelectCore()
    {
        expectWord("SELECT");
        Select *s = a_.select();
        // The words before the select list may come in any order, so DISTINCT TOP 5 and TOP 5
        // DISTINCT give the same result. Columns with such names need brackets when they come
        // first in the list.
        for (;;) {
            if (acceptWord("ALL"))
                continue;
            if (acceptWord("DISTINCT")) {
                s->quantifier = Select::Distinct;
                continue;
            }
            if (acceptWord("DISTINCTROW")) {
                s->quantifier = Select::DistinctRow;
                continue;
            }
            if (acceptWord("TOP")) {
                if (peek().kind != TokenKind::Number)
                    fail(QStringLiteral("a number expected after TOP"));
                s->hasTop = true;
                s->top = next().text.toDouble();
                if (acceptWord("PERCENT"))
                    s->topPercent = true;
                continue;
            }
            break;
        }
        do {
            SelectItem item;
            // A plain * needs no case of its own, because parsePrimary returns it as a Star node.
            item.expr = parseExpr();
            item.alias = parseOptionalAlias();
            s->items.push_back(std::move(item));
        } while (acceptSymbol(u','));
        if (acceptWord("INTO")) {
            s->into = parseName();
            if (acceptWord("IN"))
                fail(QStringLiteral("SELECT ... INTO another database is not supported"));
        }
        // The clauses are tried once each and in this fixed order. One that is out of place stays
        // unread and ends as an unexpected token in a caller.
        if (acceptWord("FROM"))
            s->from = parseFromList();
        if (acceptWord("WHERE"))
            s->where = parseExpr();
        if (acceptWord("GROUP")) {
            expectWord("BY");
            do
                s->groupBy.push_back(parseExpr());
            while (acceptSymbol(u','));
        }
        if (acceptWord("HAVING"))
            s->having = parseExpr();
        if (acceptWord("ORDER")) {
            expectWord("BY");
            do {
                OrderItem o;
                o.expr = parseExpr();
                // Each column has its own direction: in ORDER BY a DESC, b only a is descending.
                // ASC is read and not stored, being the default.
                if (acceptWord("DESC"))
                    o.descending = true;
                else
                    acceptWord("ASC");
                s->orderBy.push_back(o);
            } while (acceptSymbol(u','));
        }
        return s;
    }

    std::vector<TableRef *> parseFromList()
    {
        // Each entry between commas is a whole join chain, so a join binds tighter than a comma:
        // a, b INNER JOIN c ON ... gives two entries, a and the join of b and c.
        std::vector<TableRef *> list;
        do
            list.push_back(parseJoinChain());
        while (acceptSymbol(u','));
        return list;
    }

    TableRef *parseJoinChain()
    {
        // The chain grows to the left. In a INNER JOIN b ON x LEFT JOIN c ON y, the inner join
        // becomes the left side of the left join.
        TableRef *left = parseTablePrimary();
        for (;;) {
            TableRef::JoinType type;
            if (acceptWord("INNER")) {
                type = TableRef::Inner;
            } else if (acceptWord("LEFT")) {
                acceptWord("OUTER");
                type = TableRef::Left;
            } else if (acceptWord("RIGHT")) {
                acceptWord("OUTER");
                type = TableRef::Right;
            } else if (acceptWord("CROSS")) {
                type = TableRef::Cross;
            } else if (peek().isWord(QLatin1StringView("JOIN"))) {
                // The word is only looked at here, unlike in the other branches, because
                // expectWord below reads JOIN for all of them.
                type = TableRef::Inner;
            } else {
                return left;
            }
            expectWord("JOIN");
            TableRef *join = a_.table();
            join->kind = TableRef::Join;
            join->joinType = type;
            join->left = left;
            join->right = parseTablePrimary();
            // CROSS JOIN takes no condition, so its on stays null; the other kinds of join must
            // have one.
            if (type != TableRef::Cross) {
                expectWord("ON");
                join->on = parseExpr();
            }
            left = join;
        }
    }

    TableRef *parseTablePrimary()
    {
        if (acceptSymbol(u'(')) {
            Nested nested(*this);
            if (peek().isWord(QLatin1StringView("SELECT")) || peek().isSymbol(u'(')) {
                // A derived table, unless the parenthesis opens a join chain.
                size_t save = i_;
                if (peek().isWord(QLatin1StringView("SELECT"))) {
                    TableRef *t = a_.table();
                    t->kind = TableRef::Subquery;
                    t->select = parseQuery();
                    expectSymbol(u')');
                    t->alias = parseOptionalAlias();
                    return t;
                }
                i_ = save;
            }
            // Parentheses around a join leave no node of their own. They only shape the tree: in a
            // INNER JOIN (b INNER JOIN c ON x) ON y the right side is itself a join.
            TableRef *inner = parseJoinChain();
            expectSymbol(u')');
            return inner;
        }
        TableRef *t = a_.table();
        t->kind = TableRef::Table;
        t->name = parseName();
        // owner.table is not used by this program; [table] and table only
        if (acceptWord("IN"))
            fail(QStringLiteral("tables of another database are not supported"));
        t->alias = parseOptionalAlias();
        return t;
    }

    // --- expressions: Jet's precedence, loosest first ----------------------------------------

    Expr *binary(Op op, Expr *l, Expr *r)
    {
        Expr *e = a_.expr(ExprKind::Binary);
        e->op = op;
        // The left operand is always args[0] and the right one args[1].
        e->args = {l, r};
        return e;
    }

    Expr *parseExpr()
    {
        Nested nested(*this);
        // From here each method handles the operators of one rank and gets its operands from the
        // next tighter rank, down to parsePrimary. 1 + 2 * 3 & 'x' thus becomes Concat(Add(1,
        // Multiply(2, 3)), 'x'). Moving an operator to another method changes the meaning of
        // statements.
        return parseImp();
    }

    Expr *parseImp()
    {
        // Operators of equal rank are gathered in a loop, here and in the methods below, so they
        // group from the left: 10 - 4 - 3 is (10 - 4) - 3, which is 3. The loop also keeps long
        // chains off the stack.
        Expr *l = parseEqv();
        while (acceptWord("IMP"))
            l = binary(Op::Imp, l, parseEqv());
        return l;
    }
    Expr *parseEqv()
    {
        Expr *l = parseXor();
        while (acceptWord("EQV"))
            l = binary(Op::Eqv, l, parseXor());
        return l;
    }
    Expr *parseXor()
    {
        Expr *l = parseOr();
        while (acceptWord("XOR"))
            l = binary(Op::Xor, l, parseOr());
        return l;
    }
    Expr *parseOr()
    {
        Expr *l = parseAnd();
        while (acceptWord("OR"))
            l = binary(Op::Or, l, parseAnd());
        return l;
    }
    Expr *parseAnd()
    {
        Expr *l = parseNot();
        while (acceptWord("AND"))
            l = binary(Op::And, l, parseNot());
        return l;
    }
    Expr *parseNot()
    {
        if (acceptWord("NOT")) {
            // NOT calls itself for NOT NOT x, so it has to count its levels. It stands above the
            // comparisons, so NOT a = b negates the comparison and not a.
            Nested nested(*this);
            Expr *e = a_.expr(ExprKind::Unary);
            e->op = Op::Not;
            e->args = {parseNot()};
            return e;
        }
        return parseComparison();
    }

    Expr *parseComparison()
    {
        // The loop lets a finished test become the left side of the next one, so a = b = c is read
        // as (a = b) = c.
        Expr *l = parseConcat();
        for (;;) {
            const Token &t = peek();
            Op op;
            bool comparison = true;
            if (t.isSymbol(u'='))
                op = Op::Equal;
            else if (t.isSymbol(NotEqual))
                op = Op::NotEqual;
            else if (t.isSymbol(u'<'))
                op = Op::Less;
            else if (t.isSymbol(u'>'))
                op = Op::Greater;
            else if (t.isSymbol(LessEqual))
                op = Op::LessEqual;
            else if (t.isSymbol(GreaterEqual))
                op = Op::GreaterEqual;
            else
                comparison = false;
            if (comparison) {
                ++i_;
                l = binary(op, l, parseConcat());
                continue;
            }
            // [NOT] LIKE / IN / BETWEEN, IS [NOT] NULL
            bool negated = false;
            // NOT is read only when LIKE, IN or BETWEEN comes next, so one of the branches below
            // is then sure to match. Otherwise it stays unread and the caller deals with it.
            if (t.isWord(QLatin1StringView("NOT"))
                && (peek(1).isWord(QLatin1StringView("LIKE"))
                    || peek(1).isWord(QLatin1StringView("IN"))
                    || peek(1).isWord(QLatin1StringView("BETWEEN")))) {
                ++i_;
                negated = true;
            }
            if (acceptWord("LIKE")) {
                Expr *e = a_.expr(ExprKind::Like);
                e->negated = negated;
                e->args = {l, parseConcat()};
                l = e;
            } else if (acceptWord("BETWEEN")) {
                Expr *e = a_.expr(ExprKind::Between);
                e->negated = negated;
                // The bounds are read at a rank below AND, so the first AND separates them and a
                // later one joins conditions: x BETWEEN 1 AND 5 AND y = 2 is an And of the Between
                // and y = 2.
                Expr *low = parseConcat();
                expectWord("AND");
                e->args = {l, low, parseConcat()};
                l = e;
            } else if (acceptWord("IN")) {
                expectSymbol(u'(');
                // Only a SELECT directly after the parenthesis makes the list a query. In IN
                // ((SELECT ...)) the inner parenthesis opens an ordinary list entry that happens
                // to be a subquery.
                if (peek().isWord(QLatin1StringView("SELECT"))) {
                    Expr *e = a_.expr(ExprKind::InSelect);
                    e->negated = negated;
                    e->args = {l};
                    e->select = parseQuery();
                    expectSymbol(u')');
                    l = e;
                } else {
                    Expr *e = a_.expr(ExprKind::InList);
                    e->negated = negated;
                    // args[0] is the value being tested and the entries of the list start at
                    // args[1]. IN () is accepted and leaves args[0] alone.
                    e->args = {l};
                    if (!peek().isSymbol(u')')) {
                        do
                            e->args.push_back(parseExpr());
                        while (acceptSymbol(u','));
                    }
                    expectSymbol(u')');
                    l = e;
                }
            } else if (acceptWord("IS")) {
                Expr *e = a_.expr(ExprKind::IsNull);
                // Here NOT comes after the keyword, so it is read in place and needs no look
                // ahead.
                e->negated = acceptWord("NOT");
                expectWord("NULL");
                e->args = {l};
                l = e;
            } else {
                return l;
            }
        }
    }

    Expr *parseConcat()
    {
        // & is looser than + and -, so 'a' & 1 + 2 joins 'a' with the sum 3.
        Expr *l = parseAdditive();
        while (acceptSymbol(u'&'))
            l = binary(Op::Concat, l, parseAdditive());
        return l;
    }
    Expr *parseAdditive()
    {
        Expr *l = parseMod();
        for (;;) {
            if (acceptSymbol(u'+'))
                l = binary(Op::Add, l, parseMod());
            else if (acceptSymbol(u'-'))
                l = binary(Op::Subtract, l, parseMod());
            else
                return l;
        }
    }
    Expr *parseMod()
    {
        Expr *l = parseIntDivide();
        while (acceptWord("MOD"))
            l = binary(Op::Mod, l, parseIntDivide());
        return l;
    }
    Expr *parseIntDivide()
    {
        Expr *l = parseMultiplicative();
        while (acceptSymbol(u'\\'))
            l = binary(Op::IntDivide, l, parseMultiplicative());
        return l;
    }
    Expr *parseMultiplicative()
    {
        Expr *l = parseUnary();
        for (;;) {
            if (acceptSymbol(u'*'))
                l = binary(Op::Multiply, l, parseUnary());
            else if (acceptSymbol(u'/'))
                l = binary(Op::Divide, l, parseUnary());
            else
                return l;
        }
    }
    Expr *parseUnary()
    {
        if (acceptSymbol(u'-')) {
            Nested nested(*this);
            Expr *operand = parseUnary();
            // The sign goes into the text of a plain number, so -5 is a single node. A number that
            // has a sign already is wrapped in Negate instead, since the text for - -5 would
            // otherwise become --5. In -2^2 the operand is a Power node, so it is wrapped as well.
            if (operand->kind == ExprKind::Number && !operand->text.startsWith(u'-')) {
                operand->text.prepend(u'-');
                return operand;
            }
            Expr *e = a_.expr(ExprKind::Unary);
            e->op = Op::Negate;
            e->args = {operand};
            return e;
        }
        if (acceptSymbol(u'+')) {
            // A plus sign changes nothing and leaves no node, but it recurses and so has to take a
            // level.
            Nested nested(*this);
            return parseUnary();
        }
        return parsePower();
    }
    Expr *parsePower()
    {
        // Powers group from the left too: 2^3^2 is (2^3)^2, which is 64.
        Expr *l = parsePrimary();
        while (acceptSymbol(u'^')) {
            // -2^2 is -4 in Jet: the exponent binds tighter than the sign of its operand only
            Expr *r;
            // Only one minus sign is read, and it covers just the next primary. 2^-3^2 is
            // therefore (2^-3)^2.
            if (acceptSymbol(u'-')) {
                r = a_.expr(ExprKind::Unary);
                r->op = Op::Negate;
                r->args = {parsePrimary()};
            } else {
                r = parsePrimary();
            }
            l = binary(Op::Power, l, r);
        }
        return l;
    }

    Expr *parseParameter(const Token &t)
    {
        Expr *e = a_.expr(ExprKind::Parameter);
        e->text = t.text.toString();
        if (e->text.startsWith(u'@'))
            e->text[0] = u':'; // SQLite would number @Name apart from :Name
        auto &params = p_.statement.parameters;
        // Every ? gets a number of its own, while a name used again keeps its first one. In a = :x
        // AND b = ? AND c = @X the numbers are 1, 2 and 1, and the parameter list holds two
        // entries.
        if (e->text != QLatin1String("?")) {
            const QString key = e->text.toCaseFolded();
            if (const auto known = namedParameters_.constFind(key);
                known != namedParameters_.constEnd()) {
                e->index = *known;
                return e;
            }
            // Numbers start at 1. The parameter is appended just below, so its number is the
            // present size plus one.
            namedParameters_.insert(key, int(params.size()) + 1);
        }
        params.push_back(e->text);
        e->index = int(params.size());
        return e;
    }

    Expr *parsePrimary()
    {
        const Token &t = peek();
        switch (t.kind) {
        case TokenKind::Number: {
            // 103.CowID was split by the lexer; a plain number here is a value
            Expr *e = a_.expr(ExprKind::Number);
            // The number stays text and is not converted, so no digit is lost or rounded here.
            e->text = next().text.toString();
            return e;
        }
        case TokenKind::String: {
            Expr *e = a_.expr(ExprKind::String);
            e->text = next().value;
            return e;
        }
        case TokenKind::Date: {
            Expr *e = a_.expr(ExprKind::Date);
            e->value = next().serial;
            return e;
        }
        case TokenKind::Parameter: return parseParameter(next());
        case TokenKind::Symbol:
            if (t.isSymbol(u'(')) {
                ++i_;
                if (peek().isWord(QLatin1StringView("SELECT"))) {
                    Expr *e = a_.expr(ExprKind::Subquery);
                    e->select = parseQuery();
                    expectSymbol(u')');
                    return e;
                }
                // Parentheses leave no node; their effect is in the shape of the tree. Since
                // parseExpr takes a level for each pair, deeply stacked parentheses run into the
                // limit.
                Expr *e = parseExpr();
                expectSymbol(u')');
                return e;
            }
            // A * where an operand is expected means all columns, as in SELECT * or Count(*). As a
            // multiplication sign it is read by parseMultiplicative and does not get here.
            if (t.isSymbol(u'*')) {
                ++i_;
                return a_.expr(ExprKind::Star);
            }
            fail(QStringLiteral("unexpected %1").arg(describe(t)));
        case TokenKind::Name:
            if (t.isWord(QLatin1StringView("NULL"))) {
                ++i_;
                return a_.expr(ExprKind::Null);
            }
            if (t.isWord(QLatin1StringView("TRUE")) || t.isWord(QLatin1StringView("FALSE"))) {
                Expr *e = a_.expr(ExprKind::Boolean);
                // Jet's True is -1 and not 1, so arithmetic and comparisons with numbers have to
                // see that value.
                e->value = t.isWord(QLatin1StringView("TRUE")) ? -1 : 0;
                ++i_;
                return e;
            }
            // Without a parenthesis after it, Exists is an ordinary name and falls through to the
            // column case.
            if (t.isWord(QLatin1StringView("EXISTS")) && peek(1).isSymbol(u'(')) {
                i_ += 2;
                Expr *e = a_.expr(ExprKind::Exists);
                e->select = parseQuery();
                expectSymbol(u')');
                return e;
            }
            // This stops SELECT FROM t from reading FROM as a column. Left(x, 2) is let through as
            // a function and Order.ID as a table with a column, because of the token that follows
            // the word.
            if (isClauseWord(t) && !peek(1).isSymbol(u'(') && !peek(1).isSymbol(u'.'))
                fail(QStringLiteral("unexpected %1").arg(describe(t)));
            return parseNameOrCall();
        case TokenKind::QuotedName: return parseNameOrCall();
        case TokenKind::End: fail(QStringLiteral("the statement ends too early"));
        }
        // Each case above returns or throws, so this is not reached; it keeps the function from
        // ending without a value.
        fail(QStringLiteral("unexpected %1").arg(describe(t)));
    }

    Expr *parseNameOrCall()
    {
        const Token &first = next();
        // Only a plain word can name a function. After a bracketed name the parenthesis stays
        // unread.
        if (first.kind == TokenKind::Name && peek().isSymbol(u'(')) {
            ++i_;
            Expr *e = a_.expr(ExprKind::Call);
            e->text = first.text.toString();
            // Left$ and Left become the same function name, so later passes need to know only one
            // of them. The lexer attaches at most one $ to a word.
            if (e->text.endsWith(u'$'))
                e->text.chop(1);
            if (acceptWord("DISTINCT"))
                e->negated = true; // Count(DISTINCT x)
            // An empty list is allowed, as in Now(), and leaves args empty.
            if (!peek().isSymbol(u')')) {
                do
                    e->args.push_back(parseExpr());
                while (acceptSymbol(u','));
            }
            expectSymbol(u')');
            return e;
        }
        // name, qualifier.name, qualifier.*; ! is Jet's other separator
        QString parts[3] = {first.text.toString()};
        int count = 1;
        while (peek().isSymbol(u'.') || peek().isSymbol(u'!')) {
            ++i_;
            if (acceptSymbol(u'*')) {
                Expr *e = a_.expr(ExprKind::Star);
                // The qualifier is the name right before the star: t for t.* and b for a.b.*.
                e->qualifier = parts[count - 1];
                return e;
            }
            QString part = parseName();
            // Only the last two names matter in the end, so the array slides along and its size is
            // no limit. For a.b.c.d it holds a, b, c, then drops a to make room for d; the result
            // is column d with qualifier c.
            if (count == 3) {
                parts[0] = parts[1];
                parts[1] = parts[2];
                count = 2;
            }
            parts[count++] = std::move(part);
        }
        Expr *e = a_.expr(ExprKind::Column);
        if (count == 1) {
            e->text = parts[0];
        } else {
            e->qualifier = parts[count - 2];
            e->text = parts[count - 1];
        }
        return e;
    }

    // --- data statements -------------------------------------------------------------------

    void parseInsert()
    {
        Stmt &s = p_.statement;
        s.kind = Stmt::Insert;
        expectWord("INSERT");
        expectWord("INTO");
        s.table = parseName();
        if (acceptWord("IN"))
            fail(QStringLiteral("tables of another database are not supported"));
        // A parenthesis after the table opens the column list, unless SELECT follows it. Then it
        // is left unread and belongs to the query that parseQuery reads below.
        if (peek().isSymbol(u'(') && !peek(1).isWord(QLatin1StringView("SELECT"))) {
            ++i_;
            do {
                QString name = parseName();
                // A qualified column such as t.x is reduced to its last name, since the target
                // table is already known.
                while (acceptSymbol(u'.'))
                    name = parseName();
                s.columns.push_back(name);
            } while (acceptSymbol(u','));
            expectSymbol(u')');
        }
        if (acceptWord("VALUES")) {
            do {
                expectSymbol(u'(');
                std::vector<Expr *> row;
                do
                    row.push_back(parseExpr());
                while (acceptSymbol(u','));
                expectSymbol(u')');
                s.values.push_back(std::move(row));
            } while (acceptSymbol(u','));
        } else {
            s.select = parseQuery();
        }
    }

    void parseUpdate()
    {
        Stmt &s = p_.statement;
        s.kind = Stmt::Update;
        expectWord("UPDATE");
        acceptWord("DISTINCTROW");
        // The target may be a join, as in UPDATE a INNER JOIN b ON ... SET a.x = b.y, so it is
        // read like a FROM list.
        s.from = parseFromList();
        expectWord("SET");
        do {
            SetItem item;
            QString first = parseName();
            if (acceptSymbol(u'.') || acceptSymbol(u'!')) {
                item.qualifier = first;
                item.column = parseName();
            } else {
                item.column = first;
            }
            // The first = is the assignment and is taken here. Any further one belongs to the
            // value: SET x = y = z stores the result of comparing y with z.
            expectSymbol(u'=');
            item.value = parseExpr();
            s.sets.push_back(std::move(item));
        } while (acceptSymbol(u','));
        if (acceptWord("WHERE"))
            s.where = parseExpr();
    }

    void parseDelete()
    {
        Stmt &s = p_.statement;
        s.kind = Stmt::Delete;
        expectWord("DELETE");
        acceptWord("DISTINCTROW");
        // DELETE * FROM t and DELETE FROM t mean the same, and both leave deleteTarget empty.
        if (acceptSymbol(u'*')) {
        } else if (!peek().isWord(QLatin1StringView("FROM"))) {
            // DELETE t.* FROM ..., or DELETE t FROM ...
            s.deleteTarget = parseName();
            if (acceptSymbol(u'.'))
                expectSymbol(u'*');
            while (acceptSymbol(u',')) {
                parseName();
                if (acceptSymbol(u'.'))
                    expectSymbol(u'*');
            }
        }
        expectWord("FROM");
        s.from = parseFromList();
        if (acceptWord("WHERE"))
            s.where = parseExpr();
    }

    // --- definitions -----------------------------------------------------------------------

    std::vector<QString> parseNameList()
    {
        std::vector<QString> names;
        expectSymbol(u'(');
        do {
            // A direction after a name is read and dropped, as the result holds names only.
            names.push_back(parseName());
            acceptWord("ASC");
            acceptWord("DESC");
        } while (acceptSymbol(u','));
        expectSymbol(u')');
        return names;
    }

    void skipReferences()
    {
        // REFERENCES t [(cols)] [ON UPDATE/DELETE CASCADE ...]: the program keeps no foreign keys
        parseName();
        // REFERENCES itself has been read by the caller. The column list is optional, and
        // parseNameList is called just to move past it.
        if (peek().isSymbol(u'('))
            parseNameList();
        while (acceptWord("ON")) {
            if (!acceptWord("UPDATE"))
                expectWord("DELETE");
            if (!acceptWord("CASCADE") && !acceptWord("RESTRICT")) {
                if (acceptWord("SET"))
                    acceptWord("NULL") || acceptWord("DEFAULT");
                else if (acceptWord("NO"))
                    expectWord("ACTION");
            }
        }
    }

    bool parseTableConstraint(TableConstraint *c)
    {
        // Returns false without having read a token when no constraint starts here, so that the
        // caller can read a column definition from the same place. Once a CONSTRAINT name has been
        // read, one of the three kinds must follow.
        if (acceptWord("CONSTRAINT"))
            c->name = parseName();
        if (acceptWord("PRIMARY")) {
            expectWord("KEY");
            c->kind = TableConstraint::PrimaryKey;
        } else if (acceptWord("UNIQUE")) {
            c->kind = TableConstraint::Unique;
        } else if (acceptWord("FOREIGN")) {
            expectWord("KEY");
            c->kind = TableConstraint::ForeignKey;
        } else if (!c->name.isEmpty()) {
            fail(QStringLiteral("PRIMARY KEY, UNIQUE or FOREIGN KEY expected"));
        } else {
            return false;
        }
        c->columns = parseNameList();
        if (c->kind == TableConstraint::ForeignKey) {
            expectWord("REFERENCES");
            skipReferences();
        }
        return true;
    }

    ColumnDef parseColumnDef()
    {
        ColumnDef c;
        c.name = parseName();
        if (peek().kind != TokenKind::Name)
            fail(QStringLiteral("a column type expected, %1 found").arg(describe(peek())));
        // The type is stored in capitals, so that text and TEXT are the same type to later code.
        // The comparison with LONG below depends on this too.
        c.type = next().text.toString().toUpper();
        // two-word types: DOUBLE PRECISION, CHARACTER VARYING, LONG BINARY ...
        if (peek().isWord(QLatin1StringView("PRECISION"))
            || peek().isWord(QLatin1StringView("VARYING"))
            || (c.type == QLatin1String("LONG")
                && (peek().isWord(QLatin1StringView("BINARY"))
                    || peek().isWord(QLatin1StringView("TEXT")))))
            c.type += QLatin1Char(' ') + next().text.toString().toUpper();
        if (acceptSymbol(u'(')) {
            if (peek().kind != TokenKind::Number)
                fail(QStringLiteral("a size expected"));
            // Only the first number is kept: TEXT(50) gives 50 and DECIMAL(10, 2) gives 10.
            // Without parentheses the size keeps its default.
            c.size = next().text.toInt();
            while (acceptSymbol(u','))
                next(); // COUNTER(seed, step), DECIMAL(p, s)
            expectSymbol(u')');
        }
        // The attributes may come in any order. The first token that starts none of them ends the
        // definition and is left for the caller, usually a comma or a closing parenthesis.
        for (;;) {
            if (acceptWord("NOT")) {
                expectWord("NULL");
                c.notNull = true;
            } else if (acceptWord("NULL")) {
            } else if (acceptWord("CONSTRAINT")) {
                parseName();
            } else if (acceptWord("PRIMARY")) {
                expectWord("KEY");
                c.primaryKey = true;
            } else if (acceptWord("UNIQUE")) {
                c.unique = true;
            } else if (acceptWord("DEFAULT")) {
                // A default is a signed operand such as -1, 'x' or Now(). Looser operators are not
                // read here, so a sum has to be written in parentheses: DEFAULT (1 + 2).
                c.defaultValue = parseUnary();
            } else if (acceptWord("REFERENCES")) {
                skipReferences();
            } else if (acceptWord("WITH")) {
                if (!acceptWord("COMPRESSION"))
                    expectWord("COMP");
            } else {
                return c;
            }
        }
    }

    void parseCreate()
    {
        Stmt &s = p_.statement;
        expectWord("CREATE");
        if (acceptWord("TABLE")) {
            s.kind = Stmt::CreateTable;
            s.table = parseName();
            expectSymbol(u'(');
            do {
                TableConstraint c;
                // A constraint is tried first, because parseColumnDef would take CONSTRAINT or
                // PRIMARY for the name of a column. A column that has such a name needs brackets.
                if (parseTableConstraint(&c))
                    s.constraints.push_back(std::move(c));
                else
                    s.columnDefs.push_back(parseColumnDef());
            } while (acceptSymbol(u','));
            expectSymbol(u')');
            return;
        }
        s.kind = Stmt::CreateIndex;
        s.uniqueIndex = acceptWord("UNIQUE");
        expectWord("INDEX");
        s.index = parseName();
        expectWord("ON");
        s.table = parseName();
        expectSymbol(u'(');
        do {
            IndexColumn c;
            c.name = parseName();
            if (acceptWord("DESC"))
                c.descending = true;
            else
                acceptWord("ASC");
            s.indexColumns.push_back(c);
        } while (acceptSymbol(u','));
        expectSymbol(u')');
        if (acceptWord("WITH")) {
            do {
                if (acceptWord("PRIMARY")) {
                    // A primary index is unique even when the statement does not say UNIQUE, so
                    // both flags are set together.
                    s.primaryIndex = true;
                    s.uniqueIndex = true;
                } else if (acceptWord("DISALLOW") || acceptWord("IGNORE")) {
                    expectWord("NULL");
                } else {
                    fail(QStringLiteral("PRIMARY, DISALLOW NULL or IGNORE NULL expected"));
                }
            } while (!peek().isSymbol(u';') && peek().kind != TokenKind::End);
        }
    }

    void parseAlter()
    {
        Stmt &s = p_.statement;
        s.kind = Stmt::AlterTable;
        expectWord("ALTER");
        expectWord("TABLE");
        s.table = parseName();
        if (acceptWord("ADD")) {
            // UNIQUE starts a constraint only with a parenthesis after it; otherwise it is the
            // name of the new column, as in ADD Unique TEXT. The other three words always start a
            // constraint.
            if (peek().isWord(QLatin1StringView("CONSTRAINT"))
                || peek().isWord(QLatin1StringView("PRIMARY"))
                || (peek().isWord(QLatin1StringView("UNIQUE")) && peek(1).isSymbol(u'('))
                || peek().isWord(QLatin1StringView("FOREIGN"))) {
                s.alteration = Stmt::AddConstraint;
                TableConstraint c;
                parseTableConstraint(&c);
                s.constraints.push_back(std::move(c));
                return;
            }
            s.alteration = Stmt::AddColumn;
            acceptWord("COLUMN");
            s.columnDefs.push_back(parseColumnDef());
            return;
        }
        if (acceptWord("DROP")) {
            if (acceptWord("CONSTRAINT")) {
                s.alteration = Stmt::DropConstraint;
            } else {
                s.alteration = Stmt::DropColumn;
                acceptWord("COLUMN");
            }
            // The same field holds the name of a constraint or of a column, so it can only be read
            // together with alteration.
            s.column = parseName();
            return;
        }
        expectWord("ALTER");
        s.alteration = Stmt::AlterColumn;
        acceptWord("COLUMN");
        // The new definition is complete, name included, and is stored as the single entry of
        // columnDefs, just as for ADD.
        s.columnDefs.push_back(parseColumnDef());
    }

    void parseDrop()
    {
        Stmt &s = p_.statement;
        expectWord("DROP");
        if (acceptWord("TABLE")) {
            s.kind = Stmt::DropTable;
            s.table = parseName();
            return;
        }
        if (acceptWord("INDEX")) {
            s.kind = Stmt::DropIndex;
            s.index = parseName();
            // The table is optional and stays empty when it is not given.
            if (acceptWord("ON"))
                s.table = parseName();
            return;
        }
        s.kind = Stmt::Native; // DROP VIEW, DROP TRIGGER: SQLite's own
        // Jumps to the End token, so that the check in parseWhole finds nothing unread and the
        // statement passes.
        i_ = t_.size() - 1;
    }
};

} // namespace

std::unique_ptr<ParsedStatement> parseStatement(const QString &sql)
{
    auto parsed = std::make_unique<ParsedStatement>();
    parsed->sql = sql;
    // The tokens must be made from the stored copy and not from the argument: they are views, and
    // the copy lives as long as they do. The stored text must not be changed after this.
    parsed->tokens = tokenize(parsed->sql);
    Parser(*parsed).parseWhole();
    return parsed;
}

std::unique_ptr<ParsedStatement> parseCondition(const QString &sql, Expr **condition)
{
    // The condition handed back lives in the arena of the returned object, so it must not be used
    // once that object is gone. On a syntax error the exception leaves before *condition is
    // assigned.
    auto parsed = std::make_unique<ParsedStatement>();
    parsed->sql = sql;
    parsed->tokens = tokenize(parsed->sql);
    *condition = Parser(*parsed).parseLoneCondition();
    return parsed;
}

} // namespace qw::db::jet

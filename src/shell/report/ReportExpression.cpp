/*
 * Rewrites summary expressions into bracketed text and works such text out against the rows of a
 * report. ConvertExpression wraps an expression in brackets with its fields as references, the
 * form evaluateText looks for. Each bracket is read by Reader into a tree of nodes, which
 * Evaluator walks, and the result is formatted into the surrounding text. An expression that
 * cannot be read or worked out is signalled by an exception and printed as it was written, so one
 * bad bracket does not spoil the rest of the line.
 */
#include "shell/report/ReportExpression.h"

#include "core/DisplayFormat.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace qw {
namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

} // namespace

// The word is replaced only where no ASCII letter touches it: "Milk" is found in "SUM(Milk)" but
// not in "MilkDays". Letter case must match. An empty word is turned away first, because it would
// be found at every position.
QString ReplaceWholeWord(const QString &text, const QString &word, const QString &replacement)
{
    if (word.isEmpty())
        return text;
    QString out = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = out.indexOf(word, from, Qt::CaseSensitive);
        if (at < 0)
            return out;
        const qsizetype end = at + word.size();
        const bool before = at == 0 || !isAsciiLetter(out[at - 1]);
        const bool after = end >= out.size() || !isAsciiLetter(out[end]);
        if (before && after) {
            out.replace(at, word.size(), replacement);
            // The search goes on behind the inserted text. A replacement such as <rds."Milk">
            // contains the word itself and would be replaced again without end.
            from = at + replacement.size();
        } else {
            from = end;
        }
    }
}

// With a field Milk in the list, "AVERAGE(Milk)" becomes [AVG(<rds."Milk">)]; AVG is the name the
// evaluator knows.
QString ConvertExpression(const QString &expression, const QStringList &reportFields)
{
    static const QRegularExpression average(QStringLiteral("AVERAGE"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString text = expression;
    text.replace(average, QStringLiteral("AVG"));
    for (const QString &field : reportFields)
        text = ReplaceWholeWord(text, field, QStringLiteral("<rds.\"%1\">").arg(field));
    return QLatin1Char('[') + text + QLatin1Char(']');
}

// A "#,##0.00" mask gives "%5.2n": five characters before the point, two after it, and n for the
// thousands separator. "0.0" gives "%1.1f".
QString MaskToFormat(const QString &mask)
{
    QString trimmed = mask;
    // The trimmed copy only shows whether a fixed digit is left at the end. "###" and "0.##" have
    // none there and both give "%5.0f".
    while (trimmed.endsWith(QLatin1Char('#')))
        trimmed.chop(1);
    const bool grouped = mask.contains(QLatin1Char(','));
    const QChar kind = grouped ? QLatin1Char('n') : QLatin1Char('f');
    if (trimmed.isEmpty() || trimmed.endsWith(QLatin1Char('.')))
        return QStringLiteral("%5.0") + kind;
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    // Without a point the mask has no decimals: whole numbers, as wide as the mask.
    if (point < 0)
        return QLatin1Char('%') + QString::number(mask.size()) + QStringLiteral(".0") + kind;
    // Decimals are counted in the whole mask, not in the trimmed one, so "0.0#" gives two.
    return QLatin1Char('%') + QString::number(point) + QLatin1Char('.')
           + QString::number(mask.size() - point - 1) + kind;
}

namespace report {

// The width in the format is accepted but has no effect; only the decimals and the kind count.
// "%5.1n" becomes the mask "#,##0.0", and a format that does not match the pattern falls back to
// the plain display of the number.
QString formatReportNumber(const QString &format, double value)
{
    static const QRegularExpression pattern(QStringLiteral("^%(-?\\d*)(?:\\.(\\d+))?([fnd])$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(format);
    if (!m.hasMatch())
        return displayNumber(value);
    const QChar kind = m.captured(3).at(0).toLower();
    // A format without a precision, such as "%5f", gets two decimals; d has none whatever its
    // precision says.
    const int decimals = kind == QLatin1Char('d')  ? 0
                         : m.captured(2).isEmpty() ? 2
                                                   : m.captured(2).toInt();
    QString mask = kind == QLatin1Char('n') ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        mask += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return formatFloat(mask, value);
}

namespace {

// ---- reading ---------------------------------------------------------------------------------

struct Node;
using NodePtr = std::unique_ptr<Node>;

// Which members count depends on type: op for Unary and Binary, number for Number, text for the
// others. A Unary node has one entry in args, a Binary node two, and a Call as many as were
// written, possibly none. A node owns its children, so dropping the root frees the tree.
struct Node {
    enum class Type { Number, Text, Field, Band, Unary, Binary, Call } type;
    double number = 0;
    QString text; // text literal, field or band name, function name
    QChar op;
    std::vector<NodePtr> args;
    int height = 1; // the longest path to a leaf, this node counted
};

struct SyntaxError {};

// Reading, evaluating and freeing an expression each walk it recursively: one nested deeper than
// this is not read (a summary line is never near it).
constexpr int maxHeight = 200;

// Children must be attached through here, as this is where height is kept and checked. A chain
// counts too, since each operator puts the tree so far one level lower: 200 numbers joined by "+"
// reach height 200, and one more throws.
void adopt(Node &parent, NodePtr child)
{
    parent.height = std::max(parent.height, child->height + 1);
    if (parent.height > maxHeight)
        throw SyntaxError{};
    parent.args.push_back(std::move(child));
}

// A recursive descent reader in which each level of precedence calls the next tighter one: sum,
// product, unary, primary. It keeps a reference to the string, which must outlive it, and a single
// position that moves forward as text is taken.
class Reader {
public:
    explicit Reader(const QString &s) : s_(s) {}

    NodePtr read()
    {
        NodePtr node = sum();
        skipBlanks();
        // Text left over after a complete expression, as in "2 3", makes the whole expression
        // unreadable instead of being dropped.
        if (i_ < s_.size())
            throw SyntaxError{};
        return node;
    }

private:
    const QString &s_;
    qsizetype i_ = 0;
    int nesting_ = 0;

    // Parentheses make no node of their own: their depth is counted while they are read.
    struct Nested {
        explicit Nested(Reader &r) : r_(r)
        {
            // The count has to be checked on the way in: for a run of opening parentheses the
            // recursion deepens before any node exists whose height adopt could check. When this
            // throws the destructor does not run, but the reading is over by then.
            if (++r_.nesting_ > maxHeight)
                throw SyntaxError{};
        }
        ~Nested() { --r_.nesting_; }
        Reader &r_;
    };

    void skipBlanks()
    {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
    }
    // Blanks are skipped even when the character is not there, so callers may test for several
    // characters in turn.
    bool take(QChar c)
    {
        skipBlanks();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    static NodePtr make(Node::Type type)
    {
        auto node = std::make_unique<Node>();
        node->type = type;
        return node;
    }

    // The operands of a sum are products, which makes "2+3*4" a sum of 2 and the product of 3 and
    // 4.
    NodePtr sum() { return chain(QStringLiteral("+-"), &Reader::product); }
    NodePtr product() { return chain(QStringLiteral("*/"), &Reader::unary); }

    // Operands of the next level joined, left to right, by the operators of this one.
    NodePtr chain(const QString &operators, NodePtr (Reader::*operand)())
    {
        // What has been read so far becomes the left operand of the next operator, so "10-4-3" is
        // (10-4)-3 = 3. Reading the right side with chain again would give 10-(4-3) = 9.
        NodePtr left = (this->*operand)();
        for (;;) {
            skipBlanks();
            if (i_ >= s_.size() || !operators.contains(s_[i_]))
                return left;
            NodePtr node = make(Node::Type::Binary);
            node->op = s_[i_++];
            adopt(*node, std::move(left));
            adopt(*node, (this->*operand)());
            left = std::move(node);
        }
    }

    NodePtr unary()
    {
        skipBlanks();
        if (i_ < s_.size() && (s_[i_] == QLatin1Char('-') || s_[i_] == QLatin1Char('+'))) {
            NodePtr node = make(Node::Type::Unary);
            node->op = s_[i_++];
            // A run of signs calls unary again before adopt sees a node, so the depth is counted
            // here as well.
            const Nested nested(*this);
            adopt(*node, unary());
            return node;
        }
        return primary();
    }

    // The first character alone decides what follows; an empty operand, as after the "+" in "2+",
    // ends in a syntax error.
    NodePtr primary()
    {
        skipBlanks();
        if (i_ >= s_.size())
            throw SyntaxError{};
        const QChar c = s_[i_];
        if (c == QLatin1Char('(')) {
            ++i_;
            const Nested nested(*this);
            NodePtr inner = sum();
            if (!take(QLatin1Char(')')))
                throw SyntaxError{};
            return inner;
        }
        if (c == QLatin1Char('<'))
            return field();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return textLiteral(c);
        if (c.isDigit() || c == QLatin1Char('.'))
            return numberLiteral();
        if (c.isLetter() || c == QLatin1Char('_'))
            return name();
        throw SyntaxError{};
    }

    // <rds."Field"> (or <rds.Field>)
    NodePtr field()
    {
        // The reference runs to the next ">", and the part up to its first dot is dropped, so
        // <rds."Milk"> names the field Milk. Later dots stay in the name.
        const qsizetype close = s_.indexOf(QLatin1Char('>'), i_);
        if (close < 0)
            throw SyntaxError{};
        QString inside = s_.mid(i_ + 1, close - i_ - 1).trimmed();
        i_ = close + 1;
        const qsizetype dot = inside.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            inside = inside.mid(dot + 1);
        inside.remove(QLatin1Char('"'));
        NodePtr node = make(Node::Type::Field);
        node->text = inside.trimmed();
        return node;
    }

    // There is no escape: the literal ends at the next quote of the same sort, and a quote of the
    // other sort may stand inside it.
    NodePtr textLiteral(QChar quote)
    {
        const qsizetype close = s_.indexOf(quote, i_ + 1);
        if (close < 0)
            throw SyntaxError{};
        NodePtr node = make(Node::Type::Text);
        node->text = s_.mid(i_ + 1, close - i_ - 1);
        i_ = close + 1;
        return node;
    }

    // Digits and points are gathered first and checked together, so "1.2.3" fails as a whole.
    // Signs are not taken here but left to unary.
    NodePtr numberLiteral()
    {
        const qsizetype start = i_;
        while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == QLatin1Char('.')))
            ++i_;
        bool ok = false;
        NodePtr node = make(Node::Type::Number);
        node->number = s_.mid(start, i_ - start).toDouble(&ok);
        if (!ok)
            throw SyntaxError{};
        return node;
    }

    // A word followed by "(" is a call, even with blanks between them; any other word is taken for
    // a band name.
    NodePtr name()
    {
        const qsizetype start = i_;
        while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == QLatin1Char('_')))
            ++i_;
        const QString word = s_.mid(start, i_ - start);
        if (!take(QLatin1Char('('))) {
            NodePtr node = make(Node::Type::Band);
            node->text = word;
            return node;
        }
        NodePtr node = make(Node::Type::Call);
        // Upper case lets the evaluator compare names exactly while "Sum" and "SUM" mean the same.
        node->text = word.toUpper();
        // An empty argument list is settled here, since the loop below expects at least one
        // expression.
        if (take(QLatin1Char(')')))
            return node;
        const Nested nested(*this);
        do {
            adopt(*node, sum());
        } while (take(QLatin1Char(',')));
        if (!take(QLatin1Char(')')))
            throw SyntaxError{};
        return node;
    }
};

// ---- evaluating ------------------------------------------------------------------------------

struct Unknown {};

bool isAggregate(const QString &name)
{
    return name == QLatin1String("SUM") || name == QLatin1String("AVG")
           || name == QLatin1String("MIN") || name == QLatin1String("MAX")
           || name == QLatin1String("COUNT");
}

// Text that reads as a number counts as one, so '12' gives 12; null and other text give no number.
std::optional<double> asNumber(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Two outcomes are kept apart: a null result means there is no value and prints as nothing, while
// Unknown means the expression itself cannot be worked out and its source text is printed.
class Evaluator {
public:
    explicit Evaluator(const ReportData &data) : data_(data) {}

    QVariant value(const Node &node, qsizetype row) const
    {
        switch (node.type) {
        case Node::Type::Number: return node.number;
        case Node::Type::Text: return node.text;
        case Node::Type::Field: {
            const int f = data_.fieldIndex(node.text);
            // The name is checked before the row, so an unknown field is reported even when the
            // list has no rows; a known field then gives null.
            if (f < 0)
                throw Unknown{};
            if (row < 0 || row >= data_.rows.size())
                return {};
            return data_.rows[row][f];
        }
        // A band has no value of its own; it is of use as an argument of COUNT, which looks at the
        // node without evaluating it.
        case Node::Type::Band: throw Unknown{};
        case Node::Type::Unary: {
            const auto v = asNumber(value(*node.args[0], row));
            if (!v)
                return {};
            return node.op == QLatin1Char('-') ? -*v : *v;
        }
        case Node::Type::Binary: return binary(node, row);
        case Node::Type::Call: return call(node, row);
        }
        return {};
    }

private:
    const ReportData &data_;

    QVariant binary(const Node &node, qsizetype row) const
    {
        // Both sides are worked out before the test for null, so an unknown name on the right is
        // still noticed when the left is null.
        const QVariant l = value(*node.args[0], row);
        const QVariant r = value(*node.args[1], row);
        if (l.isNull() || r.isNull())
            return {};
        const auto a = asNumber(l);
        const auto b = asNumber(r);
        // When either side is no number, "+" joins texts: 'Cows: ' + 5 gives "Cows: 5". Two texts
        // that read as numbers are added instead, so '12' + '3' gives 15. The other operators give
        // null for text.
        if (!a || !b) {
            if (node.op == QLatin1Char('+'))
                return l.toString() + r.toString();
            return {};
        }
        switch (node.op.unicode()) {
        case '+': return *a + *b;
        case '-': return *a - *b;
        case '*': return *a * *b;
        // Division by zero gives null, which prints as nothing instead of as infinity.
        default: return *b == 0 ? QVariant() : QVariant(*a / *b);
        }
    }

    QVariant call(const Node &node, qsizetype row) const
    {
        const QString &f = node.text;
        // Aggregates branch off before the first argument is worked out for the current row,
        // because they evaluate it themselves for every row of the list.
        if (isAggregate(f))
            return aggregate(node);
        if (node.args.empty())
            throw Unknown{};
        const auto x = asNumber(value(*node.args[0], row));
        if (f == QLatin1String("ROUND")) {
            if (!x)
                return {};
            int digits = 0;
            if (node.args.size() > 1)
                digits = int(asNumber(value(*node.args[1], row)).value_or(0));
            // A half goes to the even neighbour, as the lists' own averages round.
            const double scale = std::pow(10.0, digits);
            // In the default rounding mode ROUND(2.5) gives 2 and ROUND(3.5) gives 4; ROUND(0.25,
            // 1) goes through 2.5 and 2 to 0.2.
            return std::nearbyint(*x * scale) / scale;
        }
        if (f == QLatin1String("ABS"))
            return x ? QVariant(std::fabs(*x)) : QVariant();
        // The fraction is cut off towards zero, so -2.7 gives -2, not -3.
        if (f == QLatin1String("INT"))
            return x ? QVariant(std::trunc(*x)) : QVariant();
        throw Unknown{};
    }

    // Nulls are left out altogether: the values 10, null and 20 give SUM 30, AVG 15 and COUNT 2.
    // Without any values SUM and COUNT are 0, while AVG, MIN and MAX are null and print as
    // nothing.
    QVariant aggregate(const Node &node) const
    {
        const QString &f = node.text;
        const qsizetype rows = data_.rows.size();
        // COUNT(MasterData1) and COUNT() count the rows of the list.
        if (f == QLatin1String("COUNT")
            && (node.args.empty() || node.args[0]->type == Node::Type::Band))
            return double(rows);
        if (node.args.empty())
            throw Unknown{};
        // Further arguments (the band, the flags) change nothing here.
        const Node &arg = *node.args[0];
        double total = 0;
        int counted = 0;
        // These start without a value so that the first number sets them; starting from 0 would
        // make the MIN of 10 and 20 come out as 0.
        std::optional<double> low, high;
        for (qsizetype r = 0; r < rows; ++r) {
            const QVariant v = value(arg, r);
            if (v.isNull())
                continue;
            ++counted;
            const auto n = asNumber(v);
            if (!n)
                continue;
            total += *n;
            low = low ? std::min(*low, *n) : *n;
            high = high ? std::max(*high, *n) : *n;
        }
        if (f == QLatin1String("COUNT"))
            return double(counted);
        if (f == QLatin1String("SUM"))
            return total;
        if (f == QLatin1String("AVG"))
            return counted ? QVariant(total / counted) : QVariant();
        if (f == QLatin1String("MIN"))
            return low ? QVariant(*low) : QVariant();
        return high ? QVariant(*high) : QVariant();
    }
};

// The number format applies to doubles, which is what arithmetic and aggregates return. A
// whole-number field standing alone in its brackets keeps its stored type and prints as held.
QString shown(const QVariant &v, const QString &numberFormat)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        return numberFormat.isEmpty() ? displayNumber(d) : formatReportNumber(numberFormat, d);
    }
    return v.toString();
}

// The position of the "]" that closes the "[" at open, quotes and field references skipped.
qsizetype closingBracket(const QString &text, qsizetype open)
{
    // A null quote means the scan is outside quotes. Inside them only the same quote character
    // ends the text, so a "]" in a quoted field name or literal does not close the expression.
    QChar quote;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(']')) {
            return i;
        }
    }
    return -1;
}

} // namespace

// Text outside brackets is copied unchanged. With Milk values 10 and 20, "Mean [AVG(<rds."Milk">)]
// litres" gets 15 in place of the bracket.
QString evaluateText(const QString &text, const ReportData &data, const QString &numberFormat)
{
    QString out;
    qsizetype i = 0;
    const Evaluator evaluator(data);
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        const qsizetype close = closingBracket(text, open);
        // Without a closing bracket there is no expression to read, so the rest of the text, the
        // opening bracket included, is printed as it stands.
        if (close < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        const QString expression = text.mid(open + 1, close - open - 1);
        try {
            const NodePtr tree = Reader(expression).read();
            // A field outside an aggregate takes its value from the last row. With an empty list
            // the row is -1, which the evaluator answers with null.
            out += shown(evaluator.value(*tree, data.rows.size() - 1), numberFormat);
        } catch (const SyntaxError &) {
            // The brackets are put back along with the expression, so the printed line shows
            // exactly what could not be read.
            out += text.mid(open, close - open + 1);
        } catch (const Unknown &) {
            out += text.mid(open, close - open + 1);
        }
        i = close + 1;
    }
    return out;
}

} // namespace report
} // namespace qw

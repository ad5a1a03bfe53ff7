/*
 * Turns the filters of a cow group into SQL text and reads such text back into operators and
 * values. BuildCondition writes one bracketed condition for a field, and GroupStatement joins the
 * conditions into a statement with one clause per line. On the way back EditorReadsGroupFile
 * checks that a file has this form, ConditionText takes out what follows WHERE, SplitConditions
 * cuts it at the outer ANDs, and ConditionOperator and ConditionValues recover the input. Writer
 * and readers share the exact spelling, blanks and brackets included, so a change to one side
 * needs the same change on the other.
 */
#include "animals/herd/GroupCondition.h"

#include "core/Common.h"
#include "core/SharedGlobals.h"

#include <QDate>

namespace qw {

namespace {

// The middle of a wrapped condition, which as a whole reads "((field op (values)) or
// (IsNull(field)))". BuildCondition writes it and unwrapped recognises it, both through
// wrapSuffix, so the two cannot drift apart.
const QString kWrapMiddle = QStringLiteral(" or (IsNull(");

QString opText(int op)
{
    // The operator must be a valid index into SQLOperators. Callers rule out -1, the value for "no
    // operator", before they come here.
    return SQLOperators.at(std::size_t(op));
}

bool isListOp(int op)
{
    return op == OpIn || op == OpNotIn;
}
bool isBetweenOp(int op)
{
    return op == OpBetween || op == OpNotBetween;
}
bool isLikeOp(int op)
{
    return op == OpLike || op == OpNotLike;
}

// The suffix of a pick list's wrapped "not equal" on a field.
QString wrapSuffix(const QString &fieldName)
{
    return kWrapMiddle + fieldName + QStringLiteral(")))");
}

// The inner condition of a wrapped "not equal" on the field, else the condition itself.
QString unwrapped(const QString &condition, const QString &fieldName)
{
    const QString suffix = wrapSuffix(fieldName);
    // Both ends must fit before anything is cut. mid then drops the outer "(" and the suffix,
    // which leaves the plain "(field op (values))" that the other readers understand.
    if (condition.startsWith(QStringLiteral("((") + fieldName + QLatin1Char(' '))
        && condition.endsWith(suffix))
        return condition.mid(1, condition.size() - 1 - suffix.size());
    return condition;
}

// The text after "(" + field + " " of a plain condition on the field; nullopt for another field.
std::optional<QString> afterField(const QString &condition, const QString &fieldName)
{
    // The blank after the name keeps a field from claiming a longer one: "Cow.Herd" does not match
    // "(Cow.HerdCode ...". The comparison is case-sensitive.
    const QString head = QStringLiteral("(") + fieldName + QLatin1Char(' ');
    if (!condition.startsWith(head))
        return std::nullopt;
    return condition.mid(head.size());
}

// The operator that the text begins with (the longest that fits), -1 when none.
int leadingOperator(const QString &rest)
{
    int best = -1;
    for (int op = 0; op < int(SQLOperators.size()); ++op) {
        const QString &word = SQLOperators.at(std::size_t(op));
        // An operator with values is followed by a blank, while one without values is followed
        // directly by the closing bracket. Asking for either keeps an operator from matching the
        // start of a longer word.
        const bool fits =
            rest.startsWith(word + QLatin1Char(' ')) || rest == word + QLatin1Char(')');
        if (fits && (best < 0 || word.size() > opText(best).size()))
            best = op;
    }
    return best;
}

// Reads condition values one literal at a time.
class LiteralReader {
public:
    // The text is held by reference and must outlive the reader, so do not construct one from a
    // temporary.
    explicit LiteralReader(const QString &text) : text_(text) {}

    bool at(const QString &word) const { return text_.mid(pos_).startsWith(word); }
    bool take(const QString &word)
    {
        if (!at(word))
            return false;
        pos_ += int(word.size());
        return true;
    }
    bool atEnd() const { return pos_ >= text_.size(); }

    // A quoted text (inner quotes undoubled), a #date# (without its #) or a bare word.
    std::optional<QString> literal()
    {
        if (atEnd())
            return std::nullopt;
        const QChar first = text_.at(pos_);
        // The quote that opens the text also closes it, and two in a row stand for one: 'O''Brien'
        // is read as O'Brien. A text without a closing quote is no literal.
        if (first == QLatin1Char('\'') || first == QLatin1Char('"')) {
            QString value;
            for (int i = pos_ + 1; i < text_.size(); ++i) {
                if (text_.at(i) != first) {
                    value += text_.at(i);
                } else if (i + 1 < text_.size() && text_.at(i + 1) == first) {
                    value += first;
                    ++i;
                } else {
                    pos_ = i + 1;
                    return value;
                }
            }
            return std::nullopt;
        }
        if (first == QLatin1Char('#')) {
            const int close = int(text_.indexOf(QLatin1Char('#'), pos_ + 1));
            if (close < 0)
                return std::nullopt;
            const QString value = text_.mid(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            return value;
        }
        // A bare word, such as a number, runs up to a comma, a closing bracket or a blank. When
        // one of these comes at once there is no value, and that counts as a failure, not as an
        // empty text.
        int end = pos_;
        while (end < text_.size() && text_.at(end) != QLatin1Char(',')
               && text_.at(end) != QLatin1Char(')') && text_.at(end) != QLatin1Char(' '))
            ++end;
        if (end == pos_)
            return std::nullopt;
        const QString value = text_.mid(pos_, end - pos_);
        pos_ = end;
        return value;
    }

private:
    const QString &text_;
    int pos_ = 0;
};

// The values of a plain condition whose text after the operator is rest; nullopt when it does
// not have the shape the editor writes.
std::optional<QStringList> readValues(const QString &rest, int op, const QString &fieldName)
{
    // Parses strictly, without skipping extra blanks. A list written "('A', 'B')" already fails on
    // the blank after the comma, and ConditionValues then falls back to looseValues.
    LiteralReader r(rest);
    QStringList values;
    auto add = [&values](const std::optional<QString> &v) {
        if (!v)
            return false;
        values << *v;
        return true;
    };
    if (isListOp(op)) {
        if (!r.take(QStringLiteral("(")) || !add(r.literal()))
            return std::nullopt;
        while (r.take(QStringLiteral(",")))
            if (!add(r.literal()))
                return std::nullopt;
        if (!r.take(QStringLiteral(")")))
            return std::nullopt;
    } else if (isBetweenOp(op)) {
        if (!add(r.literal()) || !r.take(QStringLiteral(" AND ")) || !add(r.literal()))
            return std::nullopt;
    } else if (isLikeOp(op)) {
        // A "contains" condition repeats field and operator for each value, as in "(field op 'a'
        // OR field op 'b')", so the whole repeated part is taken as the separator. An " OR "
        // inside a quoted value is consumed by literal and does not split it.
        const QString separator =
            QStringLiteral(" OR ") + fieldName + QLatin1Char(' ') + opText(op) + QLatin1Char(' ');
        if (!add(r.literal()))
            return std::nullopt;
        while (r.take(separator))
            if (!add(r.literal()))
                return std::nullopt;
    } else if (op >= OpGreater && op <= OpLessOrEqual) {
        if (!add(r.literal()))
            return std::nullopt;
    } else {
        return QStringList();
    }
    // The closing bracket must be the very last character. Text after it means that the condition
    // says more than the values read so far, so the strict reading is given up.
    if (!r.take(QStringLiteral(")")) || !r.atEnd())
        return std::nullopt;
    return values;
}

// The values of a condition written otherwise (by hand, or by an older program): the text after
// the operator with brackets, quotes and # removed.
QStringList looseValues(QString condition, int op, const QString &fieldName)
{
    // Takes off one bracket at either end and no more; those left over are removed value by value
    // at the end.
    if (condition.startsWith(QLatin1Char('(')))
        condition.remove(0, 1);
    if (condition.endsWith(QLatin1Char(')')))
        condition.chop(1);
    const QString marker = QLatin1Char(' ') + opText(op) + QLatin1Char(' ');
    // Without the operator between blanks there is nothing to read, and the result is an empty
    // list.
    const qsizetype at = condition.indexOf(marker);
    const QString rest = at < 0 ? QString() : condition.mid(at + marker.size());
    QStringList values;
    if (isListOp(op)) {
        const qsizetype open = rest.indexOf(QLatin1Char('('));
        const qsizetype close = rest.indexOf(QLatin1Char(')'), open + 1);
        if (open >= 0)
            values = rest.mid(open + 1, close < 0 ? -1 : close - open - 1).split(QLatin1Char(','));
    } else if (isBetweenOp(op)) {
        // Without an " AND " the index is -1, for which left returns the whole text: the first
        // value gets everything and the empty second one is dropped below.
        const qsizetype and_ = rest.indexOf(QStringLiteral(" AND "));
        values << rest.left(and_) << (and_ < 0 ? QString() : rest.mid(and_ + 5));
    } else if (isLikeOp(op)) {
        // Cuts from the first quote up to the last, then splits at the repeated " OR field op ".
        // The quotes that remain around the pieces go in the cleaning loop.
        const qsizetype first = rest.indexOf(QLatin1Char('\''));
        const qsizetype last = rest.lastIndexOf(QLatin1Char('\''));
        if (first >= 0 && last > first)
            values =
                rest.mid(first, last - first).split(QStringLiteral(" OR ") + fieldName + marker);
    } else if (op >= OpGreater && op <= OpLessOrEqual) {
        values << rest;
    }
    QStringList cleaned;
    for (QString v : values) {
        for (const QChar c : {QLatin1Char('('), QLatin1Char(')'), QLatin1Char('\''),
                              QLatin1Char('"'), QLatin1Char('#')})
            v.remove(c);
        if (!v.isEmpty())
            cleaned << v;
    }
    return cleaned;
}

// "#2/1/2024#" read as month-first; an invalid date when it is not one.
QDate monthFirstDate(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    bool okM = false, okD = false, okY = false;
    const int month = parts.at(0).toInt(&okM);
    const int day = parts.at(1).toInt(&okD);
    const int year = parts.at(2).left(4).toInt(&okY);
    return okM && okD && okY ? QDate(year, month, day) : QDate();
}

bool isNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

const QStringList &FreeEntryOperatorCaptions()
{
    static const QStringList captions = {
        QStringLiteral("Is Equal To"),     QStringLiteral("Is Between"),
        QStringLiteral("Is Greater Than"), QStringLiteral("Is Greater Or Equal To"),
        QStringLiteral("Is Less Than"),    QStringLiteral("Is Less Or Equal To"),
        QStringLiteral("Contains"),        QStringLiteral("Is Not Equal To"),
        QStringLiteral("Is Not Between"),  QStringLiteral("Does Not Contain"),
        QStringLiteral("Is Empty"),        QStringLiteral("Is Not Empty")};
    return captions;
}

// The order must agree with the array in PickListOperator and the cases in PickListIndexOf, which
// translate between a caption's index and the operator. A new caption needs an entry in both, and
// a higher bound in the former.
const QStringList &PickListOperatorCaptions()
{
    static const QStringList captions = {
        QStringLiteral("Is Equal To"), QStringLiteral("Is Not Equal To"),
        QStringLiteral("Is Empty"), QStringLiteral("Is Not Empty")};
    return captions;
}

int PickListOperator(int pickListIndex)
{
    static const int ops[] = {OpIn, OpNotIn, OpIsNull, OpIsNotNull};
    return pickListIndex >= 0 && pickListIndex < 4 ? ops[pickListIndex] : -1;
}

int PickListIndexOf(int op)
{
    switch (op) {
    // With no operator chosen the list stands on its first caption. An operator that a pick list
    // cannot express gives -1 instead.
    case -1:
    case OpIn: return 0;
    case OpNotIn: return 1;
    case OpIsNull: return 2;
    case OpIsNotNull: return 3;
    default: return -1;
    }
}

// Tells how many typed values an operator takes. BuildCondition reads no more than this many, so
// text left in boxes beyond them has no effect on the condition.
int ValueBoxCount(int op)
{
    if (isListOp(op) || isLikeOp(op))
        return 10;
    if (isBetweenOp(op))
        return 2;
    if (op >= OpGreater && op <= OpLessOrEqual)
        return 1;
    return 0;
}

QString BoxSeparator(int op)
{
    if (isBetweenOp(op))
        return QStringLiteral("AND");
    return QStringLiteral("OR");
}

QString ConditionText(const QStringList &fileLines)
{
    QStringList lines;
    for (const QString &line : fileLines)
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    QStringList condition;
    bool inside = false;
    for (const QString &line : lines) {
        // Works by whole lines, so the word ORDER within a condition's line does not end it. WHERE
        // must be in capitals here, while ORDER may be in either case.
        if (!inside && line.startsWith(QLatin1String("WHERE")))
            inside = true;
        else if (inside && line.startsWith(QLatin1String("ORDER"), Qt::CaseInsensitive))
            break;
        if (inside)
            condition << line;
    }
    QString text;
    if (!condition.isEmpty()) {
        // Drops the five letters of WHERE: the lines "WHERE (A)" and "AND (B)" become "(A) AND
        // (B)".
        text = condition.join(QLatin1Char(' ')).mid(5);
    } else {
        // A statement written on one line: between the keywords.
        const QString joined = lines.join(QLatin1Char(' '));
        const qsizetype where = joined.indexOf(QLatin1String("WHERE"));
        if (where < 0)
            return {};
        const qsizetype order = joined.indexOf(QLatin1String("ORDER"), where);
        // From "SELECT ... WHERE (A) ORDER BY B" this leaves "(A)". Without ORDER the length is
        // -1, which makes mid run to the end of the text.
        text = joined.mid(where + 5, order < 0 ? -1 : order - where - 5);
    }
    return text.trimmed();
}

// Answers whether the editor can take over a group file and write it back with GroupStatement.
// That function writes a fixed beginning and a fixed order, so a file that selects from other
// tables, or has text after its ORDER line, is refused instead of losing that part. A statement
// written on one line is refused as well: it goes into head whole and fails the comparison.
bool EditorReadsGroupFile(const QStringList &fileLines)
{
    if (ConditionText(fileLines).isEmpty())
        return false;
    const auto squeezed = [](const QString &text) {
        QString out;
        for (const QChar c : text)
            if (!c.isSpace())
                out += c;
        return out;
    };
    QString head;
    bool inCondition = false;
    bool ordered = false;
    for (const QString &raw : fileLines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (ordered)
            return false; // text after the ORDER BY line
        if (line.startsWith(QLatin1String("WHERE")))
            inCondition = true;
        else if (line.startsWith(QLatin1String("ORDER"), Qt::CaseInsensitive))
            ordered = true;
        else if (!inCondition)
            head += line;
    }
    // This must equal the first two lines of GroupStatement with the blanks taken out; otherwise
    // the editor would refuse its own files.
    return squeezed(head).compare(QLatin1String("SELECTCow.*FROMCow,Options"), Qt::CaseInsensitive)
           == 0;
}

namespace {

// The position of the ")" that closes the "(" at open, quoted text passed over; -1 when none does.
qsizetype closingBracket(const QString &text, qsizetype open)
{
    // Brackets inside quotes do not count towards the depth. A doubled quote closes the text and
    // opens it again at once, so it needs no case of its own. For "(a (b)) c" and open 0 the
    // result is 6.
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && --depth == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

// Cuts "(A) AND (B)" into "(A)" and "(B)". It is all or nothing: as soon as the text leaves that
// form, as "(A) OR (B)" does, the whole text comes back as a single condition, so that no part of
// it is lost. An empty text gives an empty list.
QStringList SplitConditions(const QString &text)
{
    const QString whole = text.trimmed();
    if (whole.isEmpty())
        return {};
    QStringList parts;
    qsizetype i = 0;
    const qsizetype n = whole.size();
    auto skipBlanks = [&] {
        while (i < n && whole.at(i).isSpace())
            ++i;
    };
    while (true) {
        skipBlanks();
        if (i >= n || whole.at(i) != QLatin1Char('('))
            return {whole};
        // Jumping to the matching bracket passes over an AND within a condition, such as the one
        // between the two values of a "between".
        const qsizetype j = closingBracket(whole, i);
        if (j < 0)
            return {whole};
        parts << whole.mid(i, j - i + 1);
        i = j + 1;
        skipBlanks();
        if (i >= n)
            return parts;
        if (whole.mid(i, 4).compare(QLatin1String("AND "), Qt::CaseInsensitive) != 0)
            return {whole};
        i += 4;
    }
}

bool ConditionBelongsTo(const QString &condition, const QString &fieldName)
{
    // An empty name would match a condition that starts with a bracket and a blank.
    if (fieldName.isEmpty())
        return false;
    const std::optional<QString> rest = afterField(unwrapped(condition, fieldName), fieldName);
    return rest && leadingOperator(*rest) >= 0;
}

int ConditionOperator(const QString &condition, const QString &fieldName)
{
    // The strict reading looks for the operator right after the field, where words inside the
    // values cannot be mistaken for it.
    if (const auto rest = afterField(unwrapped(condition, fieldName), fieldName))
        if (const int op = leadingOperator(*rest); op >= 0)
            return op;
    // For a condition in another form, looks for operator texts anywhere in it. When several
    // occur, the one latest in SQLOperators wins, whatever their order in the condition.
    int found = -1;
    for (int op = 0; op < int(SQLOperators.size()); ++op)
        if (condition.contains(opText(op)))
            found = op;
    return found;
}

QStringList ConditionValues(const QString &condition, const GroupField &field)
{
    const int op = ConditionOperator(condition, field.fieldName);
    if (op < 0 || op == OpIsNull || op == OpIsNotNull)
        return {};
    QStringList values;
    const std::optional<QString> rest =
        afterField(unwrapped(condition, field.fieldName), field.fieldName);
    std::optional<QStringList> exact;
    // The added 1 skips the blank between the operator and its values.
    if (rest)
        exact = readValues(rest->mid(opText(op).size() + 1), op, field.fieldName);
    values = exact ? *exact : looseValues(condition, op, field.fieldName);
    values.removeAll(QString());
    // Turns the month-first dates of the SQL into the day-first form for the editor: "2/1/2024"
    // becomes "01/02/2024". Text that is no such date stays as it is, and so do the values of a
    // pick list.
    if (field.type == QLatin1String("Date") && !field.pickList())
        for (QString &v : values)
            if (const QDate d = monthFirstDate(v); d.isValid())
                v = d.toString(QStringLiteral("dd/MM/yyyy"));
    return values;
}

// Returns the condition text and an error message, at most one of them filled. Both are empty when
// there is nothing to filter by, which is not an error.
BuiltCondition BuildCondition(const GroupField &field, const ConditionInput &input)
{
    const int op = input.op;
    const QString &name = field.fieldName;
    QStringList values;
    if (field.pickList()) {
        // Picked items are taken without trimming or checking. String items are quoted, and those
        // of other types go into the SQL as they are.
        for (const QString &item : input.values)
            values << (field.type == QLatin1String("String") ? QuoteSQL(item) : item);
    } else {
        // Blank boxes are skipped, so gaps between the typed values do not matter. The first value
        // that is not a valid date or number ends the work with a message that quotes it.
        for (const QString &typed : input.values.mid(0, ValueBoxCount(op))) {
            const QString value = typed.trimmed();
            if (value.isEmpty())
                continue;
            if (field.type == QLatin1String("Date")) {
                const QDateTime when = parseLocalDateTime(value);
                if (!when.isValid())
                    return {{}, QStringLiteral("'%1' is not a valid date.").arg(value)};
                values << QLatin1Char('#') + USDateStr(when.date()) + QLatin1Char('#');
            } else if (field.type == QLatin1String("Number")) {
                if (!isNumber(value))
                    return {{}, QStringLiteral("'%1' is not a number.").arg(value)};
                values << value;
            } else {
                values << QuoteSQL(value);
            }
        }
    }
    // This must come before the first opText below, which cannot take -1.
    if (op < 0)
        return {};
    // Without values, just the two "empty" operators make a condition, "(field op)". For the
    // others the field is left unfiltered.
    if (values.isEmpty()) {
        if (op == OpIsNull || op == OpIsNotNull)
            return {QLatin1Char('(') + name + QLatin1Char(' ') + opText(op) + QLatin1Char(')'), {}};
        return {};
    }
    // One value of two is an error, whereas two blank boxes have already returned above as no
    // condition.
    if (isBetweenOp(op) && values.size() < 2)
        return {{}, QStringLiteral("Please enter both values.")};
    QString c = QLatin1Char('(') + name + QLatin1Char(' ') + opText(op) + QLatin1Char(' ');
    if (isListOp(op))
        c += QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
    else if (isBetweenOp(op))
        c += values.at(0) + QStringLiteral(" AND ") + values.at(1);
    else if (isLikeOp(op))
        c += values.join(QStringLiteral(" OR ") + name + QLatin1Char(' ') + opText(op)
                         + QLatin1Char(' '));
    else
        c += values.at(0);
    c += QLatin1Char(')');
    // An empty field is not equal to any item either.
    if (field.pickList() && op == OpNotIn)
        c = QLatin1Char('(') + c + wrapSuffix(name);
    return {c, {}};
}

namespace {

// Whether the text is one expression in brackets: it opens with "(" whose partner closes it.
bool oneBracketedExpression(const QString &text)
{
    // Looking at the first and last character is not enough: "(A) OR (B)" has both brackets, but
    // the first one closes at index 2 and not at 9.
    return text.startsWith(QLatin1Char('(')) && closingBracket(text, 0) == text.size() - 1;
}

} // namespace

QStringList GroupStatement(const QStringList &conditions)
{
    QStringList lines = {QStringLiteral("SELECT Cow.*"), QStringLiteral("FROM Cow,Options")};
    // A condition that holds for each cow with a national ID stands in when there are no filters.
    // The statement so has a WHERE line in any case, without which EditorReadsGroupFile would
    // refuse the file.
    if (conditions.isEmpty())
        lines << QStringLiteral("WHERE (Cow.NationalID IS NOT NULL)");
    for (int i = 0; i < conditions.size(); ++i) {
        // A condition carried whole from a hand-written file ("(A) OR (B)") is bracketed, so
        // that the AND joining it to the others holds for all of it.
        const QString c = conditions.at(i).trimmed();
        const QString bracketed =
            oneBracketedExpression(c) ? c : QLatin1Char('(') + c + QLatin1Char(')');
        // One condition per line, with the keyword in front, is the form that ConditionText reads
        // back. Conditions A and B give "WHERE (A)" and "AND (B)".
        lines << (i == 0 ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + bracketed;
    }
    lines << QStringLiteral("ORDER BY Cow.CowID");
    return lines;
}

} // namespace qw

#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The conditions of a management group, as the group editor builds them field by field and reads
// them back from a group file. Nothing here touches the database or a window.
//
// A condition is one bracketed expression that begins with the field it tests:
//     (Cow.Status IN ('In Milk','Dry'))
//     (Cow.CalvingDate BETWEEN #2/1/2024# AND #3/31/2024#)
//     (Cow.Name LIKE 'BELL*' OR Cow.Name LIKE 'ROSE*')
//     ((Cow.UserStatus NOT IN ('CULL')) or (IsNull(Cow.UserStatus)))   a pick list's "not equal"
namespace qw {

// One row of table GroupFields: a field on offer in the group editor.
struct GroupField {
    QString itemName;
    QString fieldName;
    QString type;    // "String", "Number", "Date" or "List"
    QString listSql; // empty for a free-entry field
    bool pickList() const { return !listSql.isEmpty(); }
};

// The twelve operators of a free-entry field, by their index in SQLOperators.
enum GroupOperator {
    OpIn = 0,
    OpBetween,
    OpGreater,
    OpGreaterOrEqual,
    OpLess,
    OpLessOrEqual,
    OpLike,
    OpNotIn,
    OpNotBetween,
    OpNotLike,
    OpIsNull,
    OpIsNotNull
};

// The captions of the twelve operators, in index order.
const QStringList &FreeEntryOperatorCaptions();
// The four captions of a pick-list field and the operators they stand for.
const QStringList &PickListOperatorCaptions();
int PickListOperator(int pickListIndex);
// The pick-list entry of an operator (0 for IN or none, 1 NOT IN, 2 IS NULL, 3 IS NOT NULL),
// -1 for any other.
int PickListIndexOf(int op);

// How many value boxes an operator shows (10, 2, 1 or 0) and the word between them.
int ValueBoxCount(int op);
QString BoxSeparator(int op);

// The condition text of a group file: the lines from the first one that begins "WHERE" up to
// the first one that begins "ORDER", trimmed, empty ones dropped, joined with one blank, without
// the leading "WHERE". Empty when the file has no WHERE line.
QString ConditionText(const QStringList &fileLines);

// Whether the group editor takes in all of a group file: the statement it writes itself
// ("SELECT Cow.*", "FROM Cow,Options", a WHERE line and its AND lines, "ORDER BY ..."), so that
// saving the conditions it read loses nothing of the file.
bool EditorReadsGroupFile(const QStringList &fileLines);

// Splits a condition text into its conditions: a run of bracketed expressions joined by AND
// gives one condition each; a text that is not such a run (an OR between two expressions, text
// outside brackets) stays whole, so that its meaning is kept. Quoted text is never split.
QStringList SplitConditions(const QString &text);

// The field a condition belongs to: it begins with "(" + the field name + " ", or it is a pick
// list's wrapped "not equal" of that field.
bool ConditionBelongsTo(const QString &condition, const QString &fieldName);

// The operator of a condition on a field; -1 when it has none.
int ConditionOperator(const QString &condition, const QString &fieldName);

// The values a condition holds, as the editor shows them: text unquoted (inner quotes
// undoubled), numbers as written, dates of a "Date" field in the local day-first form
// (dd/MM/yyyy). Empty for the empty-tests or a condition of another field.
QStringList ConditionValues(const QString &condition, const GroupField &field);

// What the farmer set on a field: the operator (0 to 11) and the values, for a free-entry field
// the text of each box in order (a date in the local day-first form, an empty box skipped), for a
// pick list the ticked items.
struct ConditionInput {
    int op = -1;
    QStringList values;
};

// The built condition, or the message that refuses the input. An empty condition with no error
// means the field has no condition.
struct BuiltCondition {
    QString condition;
    QString error;
};

// Builds the condition of a field. Text values are quoted with inner quotes doubled; a "Number"
// value that is not a number, or a date that is not one, is refused.
BuiltCondition BuildCondition(const GroupField &field, const ConditionInput &input);

// The group statement as its file keeps it: "SELECT Cow.*", "FROM Cow,Options", "WHERE " the first
// condition, "AND " each further one, "ORDER BY Cow.CowID". Without conditions the group holds
// every animal ("WHERE (Cow.NationalID IS NOT NULL)"), so that the file always has its WHERE line.
QStringList GroupStatement(const QStringList &conditions);

} // namespace qw

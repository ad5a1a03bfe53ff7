/*
 * Keeps the conditions of the group being edited in column GroupSQL of table GroupFields and turns
 * them back into a statement. LoadQuery spreads a group file over the fields and puts what fits
 * nowhere in carried_; Apply and Clear then change one field through store, which updates the
 * table and the copy in rows_. Conditions reads the table and not rows_, so a statement can be
 * built while the editor is closed, provided LoadQuery ran first for the right group.
 */
#include "animals/herd/GroupEditor.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "platform/TextCodec.h"
#include "shell/GroupFiles.h"
#include "shell/MainServices.h"

#include <algorithm>

namespace qw {

namespace {

GroupField fieldOf(const db::Dataset &q)
{
    return {q.asString(QStringLiteral("ItemName")), q.asString(QStringLiteral("FieldName")),
            q.asString(QStringLiteral("Type")), q.asString(QStringLiteral("ListSQL"))};
}

} // namespace

GroupEditor::GroupEditor(Tdm &data) : dm_(data) {}

void GroupEditor::readRows()
{
    rows_.clear();
    auto q = dm_.NewQuery();
    q->setSql(QStringLiteral("SELECT * FROM GroupFields ORDER BY ItemName"));
    q->open();
    for (q->first(); !q->eof(); q->next())
        rows_.push_back({fieldOf(*q), q->asString(QStringLiteral("GroupSQL"))});
}

void GroupEditor::Open(const QString &groupName)
{
    // Set before the load, because LoadQuery fills rows_ only when the editor is open.
    open_ = true;
    LoadQuery(groupName);
}

// Drops only the copy in rows_: the conditions stay in GroupFields and carried_, so Statement
// still gives them.
void GroupEditor::Close()
{
    open_ = false;
    rows_.clear();
}

int GroupEditor::rowOf(const QString &itemName) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].field.itemName.compare(itemName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void GroupEditor::LoadQuery(const QString &groupName)
{
    QStringList lines;
    try {
        // A throw leaves lines empty, and the code below still runs and clears the conditions of
        // the group loaded before.
        lines = ReadGroupFile(groupName);
    } catch (const InOutError &) {
        // A group without its file (or one too large to be a group) loads no conditions.
    }
    const QStringList conditions = SplitConditions(ConditionText(lines));

    // The fields in the table's order, each given at most one condition.
    QList<GroupField> fields;
    {
        auto q = dm_.NewQuery();
        q->setSql(QStringLiteral("SELECT * FROM GroupFields"));
        q->open();
        for (q->first(); !q->eof(); q->next())
            fields << fieldOf(*q);
    }
    QSet<QString> taken;
    carried_.clear();
    db::Transaction action(dm_.db);
    // Clears every field first, since a field the new group does not test gets no update below.
    dm_.RunSQL(QStringLiteral("UPDATE GroupFields SET GroupSQL = Null"));
    for (const QString &condition : conditions) {
        const GroupField *owner = nullptr;
        for (const GroupField &f : fields)
            if (ConditionBelongsTo(condition, f.fieldName)) {
                owner = &f;
                break;
            }
        // With (Cow.Status IN ('Dry')) and (Cow.Status NOT IN ('Sold')) in one file, the first
        // goes to the field on Cow.Status and the second to carried_. Conditions returns both, so
        // the group still has to meet both.
        if (!owner || taken.contains(owner->itemName)) {
            carried_ << condition;
            continue;
        }
        taken.insert(owner->itemName);
        dm_.RunSQLParams(QStringLiteral("UPDATE GroupFields SET GroupSQL = ? WHERE ItemName = ?"),
                         {condition, owner->itemName});
    }
    action.commit();
    if (open_)
        readRows();
}

GroupEditor::FieldView GroupEditor::ShowField(int row, const QString &herd) const
{
    FieldView view;
    // Emptied before the range check, so that an invalid row does not leave the values of the
    // field shown before.
    GroupValueList.clear();
    if (row < 0 || row >= int(rows_.size()))
        return view;
    const Row &r = rows_[std::size_t(row)];
    const GroupField &f = r.field;
    view.caption = f.itemName;
    const int op = r.condition.isEmpty() ? -1 : ConditionOperator(r.condition, f.fieldName);
    if (!r.condition.isEmpty())
        GroupValueList = ConditionValues(r.condition, f);
    if (!f.pickList()) {
        view.operators = FreeEntryOperatorCaptions();
        view.operatorIndex = op;
        view.boxes = ValueBoxCount(op);
        view.separator = BoxSeparator(op);
        view.dateBoxes = f.type == QLatin1String("Date");
        // The qMax matters because mid takes a negative length as "to the end".
        view.values = GroupValueList.mid(0, qMax(view.boxes, 0));
        return view;
    }
    view.operators = PickListOperatorCaptions();
    // A field without a condition has op -1, which gives entry 0 (IN) with the check list shown
    // and nothing ticked.
    view.operatorIndex = PickListIndexOf(op);
    view.checkList = view.operatorIndex != 2 && view.operatorIndex != 3;
    if (f.type == QLatin1String("List")) {
        // Here listSql is the list itself and not a query: "A,B" gives the items A and B.
        view.items = f.listSql.split(QLatin1Char(','));
    } else {
        auto q = dm_.NewQuery();
        QStringList sql{f.listSql};
        // The herd's cows: those in it now first, then the sold and dead, each by number.
        if (f.itemName == QLatin1String("Cow ID List"))
            sql << QStringLiteral("WHERE HerdCode = ") + QuoteSQL(herd)
                       + QStringLiteral(" ORDER BY IIf(TerminationDate Is Null, 0, 1), CowID");
        q->setSql(sql);
        q->open();
        for (q->first(); !q->eof(); q->next())
            view.items << q->asString(QStringLiteral("Item"));
    }
    // A value of the condition that the list does not offer is added as an item, otherwise it
    // could not be shown ticked. With items A and C and a condition on A and B, B is added and A
    // and B are ticked.
    QStringList added;
    for (const QString &value : GroupValueList) {
        if (!view.items.contains(value) && !added.contains(value))
            added << value;
        view.checked << value;
    }
    if (!added.isEmpty()) {
        if (f.type == QLatin1String("Number")) {
            // Numbers the list lacks (cows now of another herd) go after it, as numbers: the
            // list keeps its order.
            std::sort(added.begin(), added.end(), [](const QString &a, const QString &b) {
                // As text, 10 would sort before 9.
                return a.toDouble() < b.toDouble();
            });
            view.items << added;
        } else {
            view.items << added;
            view.items.sort(Qt::CaseInsensitive);
        }
    }
    return view;
}

// The row must be in range, which Apply and Clear check. An empty condition is stored as Null, the
// value Conditions filters out.
void GroupEditor::store(int row, const QString &condition)
{
    Row &r = rows_[std::size_t(row)];
    if (condition.isEmpty())
        dm_.RunSQLParams(
            QStringLiteral("UPDATE GroupFields SET GroupSQL = Null WHERE ItemName = ?"),
            {r.field.itemName});
    else
        dm_.RunSQLParams(QStringLiteral("UPDATE GroupFields SET GroupSQL = ? WHERE ItemName = ?"),
                         {condition, r.field.itemName});
    r.condition = condition;
}

QString GroupEditor::Apply(int row, int operatorListIndex, const QStringList &values)
{
    if (row < 0 || row >= int(rows_.size()))
        return {};
    const GroupField &f = rows_[std::size_t(row)].field;
    ConditionInput input;
    // A free-entry list has its operators in GroupOperator order, so its index is the operator;
    // pick-list entry 1 means NOT IN, which is operator 7.
    input.op = f.pickList() ? PickListOperator(operatorListIndex) : operatorListIndex;
    input.values = values;
    const BuiltCondition built = BuildCondition(f, input);
    if (!built.error.isEmpty())
        return built.error;
    // An empty condition without an error is stored too, and so removes the field's condition.
    store(row, built.condition);
    return {};
}

void GroupEditor::Clear(int row)
{
    if (row >= 0 && row < int(rows_.size()))
        store(row, QString());
}

QStringList GroupEditor::Conditions() const
{
    QStringList conditions;
    auto q = dm_.NewQuery();
    q->setSql(QStringLiteral("SELECT GroupSQL FROM GroupFields WHERE GroupSQL IS NOT Null"));
    q->open();
    for (q->first(); !q->eof(); q->next())
        if (const QString c = q->asString(QStringLiteral("GroupSQL")).trimmed(); !c.isEmpty())
            conditions << c;
    return conditions + carried_;
}

void GroupEditor::BuildQuery(MainServices &services) const
{
    // Without its ORDER BY line: the list is sorted by its layout.
    const QStringList lines = CowListLines(Statement(), services.CurrentHerd());
    db::Dataset &cows = dm_.qCow;
    services.DisableControls();
    try {
        cows.close();
        cows.setSql(lines);
        cows.setIndexFieldNames(QStringLiteral("CowID:A"));
        cows.open();
        cows.last();
        cows.first();
    } catch (...) {
        services.EnableControls();
        throw;
    }
    services.ShowGroupCount();
    services.EnableControls();
}

} // namespace qw

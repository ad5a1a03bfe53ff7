#pragma once

#include "animals/herd/GroupCondition.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qw {

class MainServices;
class Tdm;

// The group editor of the Herd & Groups page without its widgets: the fields of table
// GroupFields with the condition each holds for the group being edited, the reading of a group
// file into them (LoadQuery), the condition of one field (Apply, Clear) and the group statement
// built from them (BuildQuery).
//
// A condition of the group file that belongs to no field, or a second one on a field that
// already holds one, is carried as it stands into every statement built, so a group is never
// widened by being edited.
class GroupEditor {
public:
    explicit GroupEditor(Tdm &data);

    // A field of the list with the condition it holds now (empty for none).
    struct Row {
        GroupField field;
        QString condition;
    };

    // "&Manage Groups": opening reads the fields (in ItemName order) and loads the group.
    void Open(const QString &groupName);
    void Close();
    bool isOpen() const { return open_; }
    const std::vector<Row> &rows() const { return rows_; }
    int rowOf(const QString &itemName) const;

    // Reads the conditions of Groups/<group>.txt into the fields; a group without a file loads
    // no conditions.
    void LoadQuery(const QString &groupName);
    const QStringList &carried() const { return carried_; }

    // What the panel shows for a field.
    struct FieldView {
        QString caption;        // the item name
        QStringList operators;  // 12 or 4 captions
        int operatorIndex = -1; // in that list
        int boxes = 0;          // value boxes of a free-entry field
        QString separator;      // "OR" or "AND" between them
        bool dateBoxes = false;
        QStringList values;     // the boxes' texts
        bool checkList = false; // a pick list shows its items
        QStringList items;
        QStringList checked;
    };
    // Also fills GroupValueList with the values of the field's condition. herd limits the cow
    // numbers of the "Cow ID List" field.
    FieldView ShowField(int row, const QString &herd) const;

    // Sets the field's condition from what the farmer chose (the operator list's index, the
    // boxes or ticked items). A refused input shows nothing and returns its message; the field
    // keeps its old condition.
    QString Apply(int row, int operatorListIndex, const QStringList &values);
    // Removes the field's condition.
    void Clear(int row);

    // The conditions in the fields' table order, then the carried ones.
    QStringList Conditions() const;
    // The statement the group file keeps (no herd condition).
    QStringList Statement() const { return GroupStatement(Conditions()); }
    // The group's cows of the current herd into the cow list, with the count.
    void BuildQuery(MainServices &services) const;

private:
    void readRows();
    void store(int row, const QString &condition);

    Tdm &dm_;
    bool open_ = false;
    std::vector<Row> rows_;
    QStringList carried_;
};

} // namespace qw

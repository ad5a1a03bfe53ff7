#pragma once

#include "animals/herd/GroupEditor.h"
#include "animals/herd/HerdPorts.h"

#include <QString>
#include <QStringList>

namespace qw {

class MainServices;
class Tdm;

// The Herd & Groups page without its widgets: the group list with its recount and order, the
// current group's cow list and its printing, the group editor and the group files.
class HerdGroups {
public:
    HerdGroups(HerdView &view, MainServices &services, Tdm &data);

    GroupEditor editor;

    // --- the group list ---
    // Recounts the cows of every group in the current herd (no herd: the totals stay). A group
    // whose file is missing or whose statement fails keeps its total; the rest are counted.
    void FillGroupList();
    // The page's show step: recounts when RecalcGroups is "Y", then writes "N".
    void RecalcGroups();
    // A click on a group: it becomes the selector's group, its cow list shows, and the editor
    // (when open) loads it.
    void GroupClicked(const QString &groupName);
    // Moves the group one place up or down the list (nothing at either end); it stays selected.
    void MoveGroup(const QString &groupName, bool up);

    // --- the cow list ---
    // The statement of the current group's cow list for printing: the report columns, the
    // group's conditions, the current herd, the layout's sort.
    QStringList ReportLines() const;
    // The current group's cow list into the cow dataset, or (createReport) into table Report
    // with the printed row number Sample.
    void SetCowListSQL(bool createReport);
    // The cow list of the current group with its layout and count.
    void DisplayCowListReport();
    // One of the eight layouts: table Report, then the preview.
    void Print(int layout);

    // --- the group editor ---
    // "&Manage Groups": shows or hides the editor.
    void OpenGroupsWindow();
    // The editor reads the current group's conditions.
    void LoadQuery();
    // Apply and Clear on a field of the editor: the condition set, the cow list rebuilt. Apply
    // shows a refused input's message and changes nothing.
    void Apply(int row, int operatorListIndex, const QStringList &values);
    void Clear(int row);

    // --- group files ("&Group Files") ---
    void NewGroup();
    void SaveGroup();
    void SaveGroupAs();
    void RenameGroup();
    void DeleteGroup();

private:
    QString currentGroup() const;
    bool isProtected(const QString &groupName) const;
    bool hasGroupRow(const QString &groupName) const;
    // A row of table Groups or a file of the Groups folder has the name (letter case ignored).
    bool groupExists(const QString &groupName) const;
    // Asks for the name of a new group ("Save As"); empty when the farmer gives none or it is
    // refused (not a valid name, or a group has it already).
    QString askNewName();
    // Writes the editor's statement as the group's file; false when it is protected.
    bool saveQueryAs(const QString &groupName);
    void reopenGroups(const QString &select);

    HerdView &view_;
    MainServices &services_;
    Tdm &dm_;
};

// A group name that may become a file name in the Groups folder: not empty, without
// \ / : * ? " < > | or a control character, not beginning or ending with a dot or a blank.
bool ValidGroupName(const QString &name);
QString InvalidGroupNameMessage();
// The refusal of a name that another group has (letter case ignored).
QString GroupExistsMessage(const QString &name);

} // namespace qw

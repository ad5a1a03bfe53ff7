#pragma once

#include "core/db/Dataset.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

class Tdm;

// The cow-list picker's logic (the window TfrmGroupEvent shows it): the cows a group event, a cow
// copy or a cow move applies to, kept in table List by NationalID. The available cows are the
// chosen group's cows in the current herd that are not listed yet; the chosen cows are List.
// Usable without the window: the cow transfer fills List through it too.
class CowListPicker {
public:
    explicit CowListPicker(Tdm &data);

    // "Group Event" on the Events page, "Transfer Cows" for the cow transfer.
    QString title = QStringLiteral("Transfer Cows");

    // The cows the farmer can pick from and the cows picked, in cow number order (the picked ones
    // in the order listed). Their current rows are the rows the grids point at.
    db::Dataset &available() { return qSource_; }
    db::Dataset &chosen() { return qDest_; }
    const QStringList &groups() const { return groups_; }
    const QString &group() const { return group_; }
    const QString &herd() const { return herd_; }
    // The "Cows Listed" count.
    int CowCount() const;

    // Opening: the groups in the main window's order, the current group chosen. List keeps the
    // cows chosen before.
    void FormShow(const QStringList &groupNames, const QString &currentGroup,
                  const QString &currentHerd);
    // The group box's choice: its cows in the current herd that are not listed. A group file's
    // ORDER BY lines are dropped, its conditions kept.
    void ChangeGroup(const QString &groupName);

    // The available grid's current cow into the list; the grid moves to the cow that followed.
    void AddCow();
    // The chosen grid's current cow out of the list; the grid moves to the cow that followed.
    void RemoveCow();
    void btnAddAllClick();
    void btnClearClick();

    // "Add Cow ID:": whether a typed key passes (digits, Backspace, Enter, Escape).
    static bool AddCowKeyAllowed(QChar key);
    enum class TypedCow { Added, Refused, SelectText };
    // Enter in "Add Cow ID:" with the box's text: Added empties the box, SelectText selects it.
    TypedCow edtAddCowKeyPress(const QString &text);

    // OK: true when the Events page should switch to group entry (title "Group Event" and at
    // least one cow chosen); false for single-cow entry. Other titles leave the page alone.
    enum class Entry { Single, Group, Unchanged };
    Entry btnOKClick() const;

    // The "Files" menu. An empty path is a cancelled dialog. The farmer's file is not changed.
    void ImportNLISList(const QString &pathAndFile);
    void ImportCowList(const QString &pathAndFile);
    // "Save As Group": the chosen cows as a new management group (file, layout and Groups row as
    // one action). True when it was saved.
    bool SaveAsGroup1Click();

    // After a group is saved: the main window's group box refilled with the current group kept
    // (by default the main window's SetGroupOrder).
    std::function<void()> groupsChanged;

private:
    void reopen(const QString &sourceKey, int sourceRow, bool destLast, const QString &destKey = {},
                int destRow = -1);
    bool insertListed(const QString &nationalId);
    void importList(const QString &pathAndFile, bool nlis);

    Tdm &data_;
    db::Dataset qSource_;
    db::Dataset qDest_;
    QStringList groups_;
    QString group_;
    QString herd_;
};

} // namespace qw

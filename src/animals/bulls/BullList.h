#pragma once

// The "Bulls" tab without its widgets: the artificial and natural bull lists and their search,
// the chosen bull with its daughters and pedigree, deleting a natural bull, copying a bull to
// herd "BULLS", and the corrections of a bull's identifiers made by mouse with keys held.

#include "core/db/Dataset.h"
#include "shell/ListReport.h"

#include <QString>
#include <QStringList>

namespace qw {

class PageHost;

// The search controls of the bull list.
struct BullSearchState {
    bool artificial = true; // "Artificial Bulls" down, else "Natural Bulls"
    bool activeOnly = true; // "Active Only" (artificial bulls only)
    int searchIn = 0;       // "Search In" index, 0 to 6 (BullSearch::searchInEntries)
    QString text{};         // the search box, upper case
    QString breed{};        // empty: any breed
};

class BullList {
public:
    explicit BullList(PageHost &host);

    BullSearchState search;
    ListReport artificialList{QStringLiteral("Reports"), QStringLiteral("rptBullsArtificial")};
    ListReport naturalList{QStringLiteral("Reports"), QStringLiteral("rptBullsNatural")};
    // The definition of the kind shown.
    ListReport &list() { return search.artificial ? artificialList : naturalList; }

    db::Dataset qBullSearch;
    db::Dataset qBull;
    db::Dataset qBDaughters;
    db::Dataset qBPedigree;

    // The list statement as lines; with forReport "INTO Report" and the definition's order.
    QStringList SetBullSearchSQL(bool forReport) const;
    // Runs the search again (a keystroke, "Search In", a breed): layout and sort stay.
    void Search();
    // Runs the search and sorts the list by the kind's definition ("Bull ID" breaking ties).
    void DisplayBullReport();
    // Closes the chosen bull and empties the search text.
    void CloseAll();

    // Makes the bull of the national ID the chosen one (qBull); false when the list is empty.
    bool DisplayBull(const QString &nationalId);
    // A bull is chosen and has a bull ID.
    bool BullChosen() const;
    // The chosen bull's daughters, ordered by cow ID.
    void OpenDaughters();
    // The chosen bull's two generations of ancestors, from Settings\BPedigree3.SQL.
    void OpenPedigree();
    static QString PedigreeSQL(const QString &nationalId);

    // "&Delete": asks, makes the three checks and deletes the bull with its InBreed and Team
    // rows in one action. True when deleted.
    bool DeleteBull();
    // The list row's bull copied to herd "BULLS" as a cow, then offered for removal. True when
    // the list changed.
    bool CopyToBullsHerd();
    // The list row is a wrongly identified bull: its progeny and services move to the bull the
    // farmer names. True when corrected.
    bool CorrectBull();
    // The chosen bull's national ID, bull ID and electronic ID changed by the farmer.
    bool ChangeNationalID();
    bool ChangeBullID();
    void ChangeRFID();

    // "&Print Bulls" in a layout (0 to 7): natural bulls under "Natural Bull List".
    void Print(int layout);

private:
    // The checks of Delete, each reported; true when the bull may go.
    bool MayDelete(const QString &nationalId, const QString &bullId) const;

    PageHost &host_;
};

} // namespace qw

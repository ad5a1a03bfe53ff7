#pragma once

// The "Bull Team" and "Preferred Sires" tabs without their widgets: the team list (the data
// module's qTeam) with the calvings due, inbreeding, semen and daughters of the team bull
// shown; adding to and removing from the team; the stock and type corrections; the semen
// totals; the preferred-sires list.

#include "animals/bulls/BullEditors.h"
#include "core/db/Dataset.h"
#include "shell/ListReport.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qw {

class PageHost;

// What the "Semen" sub-tab shows of the team bull's receipts.
struct SemenTotalsText {
    QString qtyPurchased;
    QString totalCost;
    QString costPerStraw;
    QString strawsUsed;
    int strawsBought = 0;
};

class BullTeam {
public:
    explicit BullTeam(PageHost &host);

    ListReport teamList{QStringLiteral("Reports"), QStringLiteral("rptBullsTeam")};
    ListReport preferredList{QStringLiteral("Reports"), QStringLiteral("rptPreferredSires")};
    bool preferredOnly = false; // "Display Cows With Preferred Sires Only"

    // Details of dm->qTeam's current bull.
    db::Dataset qCalvingsDue;
    db::Dataset qInBreed;
    db::Dataset qSemen;
    db::Dataset qTeamDaughters;
    db::Dataset qPreferredSires;

    void OpenTeam();
    // Reopens qTeam and returns to the bull of the national ID.
    void ReopenTeamOn(const QString &nationalId);
    QString TeamNationalID() const;

    // "Add To &Team" for the chosen bull (its national ID, or empty when none): the form to show,
    // or nullopt after the message that refuses it.
    std::optional<TeamForm> AddToTeamForm(const QString &nationalId) const;
    // "&Edit" of the team list.
    std::optional<TeamForm> EditTeamForm() const;
    // "Remove": refused while a current cow's last service is to the bull; asks, then the team
    // row and its receipts go in one action.
    bool RemoveTeamBull();
    // "Remove All Unused": the bulls no current cow was last served to.
    bool RemoveAllUnused();
    // Ctrl+Shift on the team list: the stock on hand the farmer counted.
    bool CorrectStock();
    // Ctrl+Alt on the team list: the bull's type.
    bool CorrectType();

    // The totals of the team bull's receipts; with update Team.Stock takes the straws bought.
    SemenTotalsText SemenTotals(bool update);
    std::optional<SemenForm> AddSemenForm() const;
    std::optional<SemenForm> EditSemenForm() const;
    // "&Delete" of a receipt; the totals follow either way.
    bool DeleteReceipt();
    // After a receipt dialog closed (saved or not): the receipts and Team.Stock follow.
    SemenTotalsText ReceiptsChanged();

    // Rebuilds InBreed for the team (progress on the import window). Skipped when nothing was
    // written to the farm database since the last rebuild made here, as the table would come
    // out the same; true when it was rebuilt.
    bool RebuildInbreeding();
    // "Print Inbreeding": every team bull, or the shown one only.
    QStringList InbreedReportSQL(bool selectedBull) const;
    void PrintInbreeding(bool selectedBull);
    QStringList SetTeamSQL() const;
    void PrintTeam();

    // The preferred-sires list of the current herd and group.
    QStringList SetPreferredSiresSQL(bool createReport) const;
    void DisplayPreferredSiresReport();
    PreferredSiresForm EditPreferredSiresForm() const;
    bool RemovePreferredSires();
    bool RemoveAllPreferredSires();
    void PrintPreferredSires(int layout);

private:
    PageHost &host_;
    // The database's write counters right after the last rebuild.
    struct WriteMark {
        const void *connection = nullptr;
        QString file;
        long long changes = -1;
        long long dataVersion = -1;
        bool operator==(const WriteMark &) const = default;
    };
    static WriteMark writeMark();
    WriteMark inbreedBuiltAt_;
};

} // namespace qw

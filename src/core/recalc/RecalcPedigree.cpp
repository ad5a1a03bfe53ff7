// Table Pedigree (each animal's ancestors by position) from the shipped pedigree scripts, and the
// sire and dam copies in Cow.

#include "core/recalc/Recalc.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/recalc/RecalcSupport.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "platform/Progress.h"

#include <QDir>

namespace qw {

using namespace recalc;

namespace {

// The main window's cow datasets stay away from their controls while pedigrees change, however
// the job ends.
class ControlsSuspended {
public:
    ControlsSuspended()
    {
        // Each hook may be unset, so both are tested before the call. UpdateSireDam makes its own
        // guard inside the two builds, so the hooks are then called in nested pairs.
        if (HerdRecalc::DisableControls)
            HerdRecalc::DisableControls();
    }
    ~ControlsSuspended()
    {
        if (HerdRecalc::EnableControls)
            HerdRecalc::EnableControls();
    }
    // A copy would call EnableControls a second time when it is destroyed.
    ControlsSuspended(const ControlsSuspended &) = delete;
    ControlsSuspended &operator=(const ControlsSuspended &) = delete;
};

// Both builds call this before they open their BulkJob, which is why the message can say that the
// pedigrees were left as they were.
QStringList pedigreeScript(const QString &name, const QString &what)
{
    const QString file = settingsScript(name);
    try {
        return scriptStatements(file);
    } catch (const InOutError &) {
        throw InOutError(QStringLiteral("%1 cannot be rebuilt: the script %2 is missing or cannot "
                                        "be read. The pedigrees were left as they were.")
                             .arg(what, QDir::toNativeSeparators(file)));
    }
}

} // namespace

void HerdRecalc::BuildAllPedigree()
{
    ControlsSuspended suspended;
    // The script is read before anything changes, so a missing one leaves the old table.
    const QStringList statements =
        pedigreeScript(QStringLiteral("Pedigree.SQL"), QStringLiteral("The pedigrees"));

    progress_.setStatus(QStringLiteral("Building Pedigrees"));
    progress_.setPosition(0);
    // Two steps more than the script has statements: one for dropping the table and one for
    // UpdateSireDam. A script of 3 statements gives 5.
    progress_.setMaximum(int(statements.size()) + 2);
    BulkJob job(dm_.db);
    dm_.RunSQL(QStringLiteral("DROP TABLE Pedigree"));
    progress_.step();
    for (const QString &statement : statements) {
        try {
            db::jet::exec(dm_.db, statement);
        } catch (const DatabaseError &e) {
            // The throw leaves before job.commit(), and the message's promise rests on that.
            throw DatabaseError(QStringLiteral("The pedigrees cannot be rebuilt: %1 The pedigrees "
                                               "were left as they were.")
                                    .arg(e.message()));
        }
        progress_.step();
    }
    UpdateSireDam();
    progress_.step();
    job.commit();
}

void HerdRecalc::BuildSinglePedigree(const QString &nationalId)
{
    ControlsSuspended suspended;
    const QStringList statement =
        pedigreeScript(QStringLiteral("PedigreeSingle.SQL"), QStringLiteral("The pedigree"));
    BulkJob job(dm_.db);
    // The animal's old row goes before the script runs for her, so that it cannot stand beside the
    // new one.
    dm_.RunSQL(QStringLiteral("DELETE * FROM Pedigree WHERE NationalID = ") + QuoteSQL(nationalId));
    // The script's statement ends in the clause this condition completes.
    db::jet::exec(dm_.db, statement.join(QLatin1Char('\n'))
                              + QStringLiteral("\nWHERE Cow.NationalID = ") + QuoteSQL(nationalId));
    UpdateSireDam(nationalId);
    job.commit();
}

// An empty nationalId means every cow. The copies are set to Null first and then filled through
// inner joins, so a cow whose sire or dam is not found ends with Null instead of an outdated name.
void HerdRecalc::UpdateSireDam(const QString &nationalId)
{
    ControlsSuspended suspended;
    const QString oneCow = nationalId.isEmpty()
                               ? QString()
                               : QStringLiteral(" WHERE NationalID = ") + QuoteSQL(nationalId);
    // The joined updates read two tables that both have a NationalID, so here the column needs its
    // table name.
    const QString oneJoinedCow =
        nationalId.isEmpty() ? QString()
                             : QStringLiteral(" WHERE Cow.NationalID = ") + QuoteSQL(nationalId);
    BulkJob job(dm_.db);
    dm_.RunSQL(QStringLiteral("UPDATE Cow SET SireBullID = Null, SireName = Null, DamHerdcode = "
                              "Null, DamCowID = Null, DamName = Null")
               + oneCow);
    dm_.RunSQL(QStringLiteral("UPDATE Cow INNER JOIN Bull ON Cow.SireNationalID = Bull.NationalID "
                              "SET Cow.SireBullID = Bull.BullID, Cow.SireName = Bull.Name")
               + oneJoinedCow);
    // Cow is joined to itself, with Dam as the mother's row. Her StudName is preferred, and her
    // Name is taken only where StudName is Null.
    dm_.RunSQL(QStringLiteral("UPDATE Cow INNER JOIN Cow AS Dam ON Cow.DamNationalID = "
                              "Dam.NationalID SET Cow.DamHerdCode = Dam.HerdCode, Cow.DamCowID = "
                              "Dam.CowID, Cow.DamName = IIf(Dam.StudName Is Null,Dam.Name,"
                              "Dam.StudName)")
               + oneJoinedCow);
    job.commit();
}

} // namespace qw

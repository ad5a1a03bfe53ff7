/*
 * Sets up a MatingPicker with the columns and query for pregnancy tests. Pick binds the fields for
 * the event date, then hands the SQL to the inherited pick and returns its answer.
 */
#include "events/ui/BullListP.h"

#include "core/SharedGlobals.h"
#include "core/ui/DatasetModel.h"

namespace qw {

TfrmBullListP *frmBullListP = nullptr;

TfrmBullListP::TfrmBullListP(QWidget *parent) : MatingPicker(QStringLiteral("Preg Test"), parent)
{
    setObjectName(QStringLiteral("frmBullListP"));
    model().setColumns({{QStringLiteral("Event"), QStringLiteral("Event")},
                        {QStringLiteral("EventDate"), QStringLiteral("Mating")},
                        {QStringLiteral("DisplayName"), QStringLiteral("DisplayName")},
                        {QStringLiteral("SireID"), QStringLiteral("Sire")},
                        {QStringLiteral("Name"), QStringLiteral("Name")},
                        {QStringLiteral("WeeksInCalf"), QStringLiteral("Weeks")},
                        {QStringLiteral("ExCalvingDate"), QStringLiteral("Ex. Calve")},
                        {QStringLiteral("Notes"), QStringLiteral("Notes")}});
}

TfrmBullListP::~TfrmBullListP()
{
    // Destroying an instance other than the shared one must leave the shared pointer as it is.
    if (frmBullListP == this)
        frmBullListP = nullptr;
}

std::optional<PickedMating> TfrmBullListP::Pick(const MatingPickRequest &request)
{
    // Bound before the rows are picked, with the same GestationDays as the SQL, so that the fields
    // and the selection rest on one gestation length.
    BindPregTestMatingFields(matings(), request.eventDate, GestationDays);
    return pick(PregTestMatingsSql(request, GestationDays));
}

} // namespace qw

/*
 * Sets up a MatingPicker with the columns, message and query for calvings. Pick prepares the
 * message and the field bindings, then hands the SQL to the inherited pick and returns its answer.
 */
#include "events/ui/BullListC.h"

#include "core/SharedGlobals.h"
#include "core/ui/DatasetModel.h"

#include <QLabel>

namespace qw {

TfrmBullListC *frmBullListC = nullptr;

TfrmBullListC::TfrmBullListC(QWidget *parent) : MatingPicker(QStringLiteral("Calving"), parent)
{
    setObjectName(QStringLiteral("frmBullListC"));
    Label1->show();
    model().setColumns({{QStringLiteral("ExCalvingDate"), QStringLiteral("Ex. Calve")},
                        {QStringLiteral("DaysOut"), QStringLiteral("Gestation")},
                        {QStringLiteral("Event"), QStringLiteral("Event")},
                        {QStringLiteral("DisplayName"), QStringLiteral("DisplayName")},
                        {QStringLiteral("SireID"), QStringLiteral("Sire")},
                        {QStringLiteral("Name"), QStringLiteral("Name")},
                        {QStringLiteral("Notes"), QStringLiteral("Notes")}});
}

TfrmBullListC::~TfrmBullListC()
{
    // Another instance may be the shared one, so the pointer is cleared only when it points here.
    if (frmBullListC == this)
        frmBullListC = nullptr;
}

std::optional<PickedMating> TfrmBullListC::Pick(const MatingPickRequest &request)
{
    Label1->setText(CalvingPickerMessage(request));
    // The bindings and the SQL take the same GestationDays; a different length in one would make
    // the shown dates disagree with the rows chosen.
    BindCalvingMatingFields(matings(), request.eventDate, GestationDays);
    return pick(CalvingMatingsSql(request, GestationDays));
}

} // namespace qw

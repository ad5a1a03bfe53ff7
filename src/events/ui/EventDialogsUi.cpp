/*
 * Answers requests for event details by opening the matching helper window and returning its
 * result. The windows are reached through shared pointers and kept for the next request.
 */
#include "events/ui/EventDialogsUi.h"

#include "events/ui/AddCalf.h"
#include "events/ui/BullListC.h"
#include "events/ui/BullListP.h"
#include "events/ui/Donor.h"
#include "events/ui/Position.h"

namespace qw {

namespace {

template <typename Window>
Window &window(Window *&instance)
{
    // The pointer is taken by reference, so a window made here is stored and found again by the
    // next call.
    if (!instance)
        instance = new Window();
    return *instance;
}

} // namespace

std::optional<PickedMating> EventDialogsUi::PickPregTestMating(const MatingPickRequest &request)
{
    return window(frmBullListP).Pick(request);
}

std::optional<PickedMating> EventDialogsUi::PickCalvingMating(const MatingPickRequest &request)
{
    return window(frmBullListC).Pick(request);
}

bool EventDialogsUi::GetCalfDetails(CalfDetailsForm &calf)
{
    return window(frmAddCalf).Edit(calf);
}

QString EventDialogsUi::LegsTreated(const QString &heading)
{
    return window(frmPosition).Choose(heading);
}

void EventDialogsUi::EditDonor(DonorSelection &donor)
{
    window(frmDonor).Edit(donor);
}

} // namespace qw

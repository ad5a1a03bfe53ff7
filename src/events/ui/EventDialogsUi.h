#pragma once

#include "events/EventPorts.h"

namespace qw {

// The Events page's helper dialogs in the running program: the windows made at start-up
// (frmBullListP, frmBullListC, frmAddCalf, frmPosition, frmDonor), each made here first should
// it not exist yet.
class EventDialogsUi final : public EventDialogs {
public:
    std::optional<PickedMating> PickPregTestMating(const MatingPickRequest &request) override;
    std::optional<PickedMating> PickCalvingMating(const MatingPickRequest &request) override;
    bool GetCalfDetails(CalfDetailsForm &calf) override;
    QString LegsTreated(const QString &heading) override;
    void EditDonor(DonorSelection &donor) override;
};

} // namespace qw

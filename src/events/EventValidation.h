#pragma once

namespace qw {

class EventPresenter;

// The checks of an entry as a whole, made once when Save is pressed and before anything is
// recorded. The first check that fails shows its message, moves the focus to the box to
// correct, and the save records nothing.
class EventValidation {
public:
    explicit EventValidation(EventPresenter &page) : page_(page) {}

    // Every check in order; false at the first that fails.
    bool ValidateEvent();

    bool CheckCowEntered();
    bool CheckDrugAmount();
    bool CheckPISire();
    bool CheckMatingSire();
    bool CheckWeeksInCalf();
    bool CheckPIJoining();
    bool CheckTransferHerd();
    bool CheckVetCheckReason();
    bool CheckEmbryoDonor();

private:
    EventPresenter &page_;
};

} // namespace qw

#pragma once

#include <QString>

namespace qw {

// What the Herd & Groups page's logic asks of its window.
class HerdView {
public:
    virtual ~HerdView() = default;
    // The cow grid laid out again from the column layout of the group (Groups/<group>.ini).
    virtual void ShowCowList(const QString &groupName) = 0;
    // The group editor's fields or the field shown changed.
    virtual void ShowEditor() {}
    // The hourglass while a list is built or the groups are recounted.
    virtual void SetBusy(bool busy) { (void)busy; }
};

} // namespace qw

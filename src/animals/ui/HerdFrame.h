#pragma once

#include "shell/ui/PageFrame.h"

namespace qw {

// The Herd & Groups page: management groups and their cow lists.
class TfraHerd : public PageFrame {
    Q_OBJECT
public:
    explicit TfraHerd(QWidget *parent = nullptr);

    // Shown by its page button: recounts the groups when a change may have moved cows.
    void pageShown() override { RecalcGroups(); }
    // The herd changed while the page is in view: the group totals are for the old herd.
    void HerdChanged() override { RecalcGroups(); }
    void RecalcGroups();
};

} // namespace qw

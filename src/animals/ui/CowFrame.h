#pragma once

#include "shell/ui/PageFrame.h"

namespace qw {

// The Cows page: the cow card with pedigree, liveweights and classification.
class TfraCow : public PageFrame {
    Q_OBJECT
public:
    explicit TfraCow(QWidget *parent = nullptr);
};

} // namespace qw

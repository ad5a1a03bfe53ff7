#pragma once

#include "shell/ui/PageFrame.h"

namespace qw {

// The Lactation page: herd-test production, season end, test-day averages and receipts.
class TfraLact : public PageFrame {
    Q_OBJECT
public:
    explicit TfraLact(QWidget *parent = nullptr);
};

} // namespace qw

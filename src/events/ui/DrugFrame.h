#pragma once

#include "shell/ui/PageFrame.h"

namespace qw {

// The Drugs page: drug stock, purchases and the withholding report.
class TfraDrugs : public PageFrame {
    Q_OBJECT
public:
    explicit TfraDrugs(QWidget *parent = nullptr);
};

} // namespace qw

#pragma once

#include "shell/ui/PageFrame.h"

namespace qw {

// The Calendar & Statistics page: due dates, herd and reproduction statistics.
class TfraCalendar : public PageFrame {
    Q_OBJECT
public:
    explicit TfraCalendar(QWidget *parent = nullptr);
};

} // namespace qw

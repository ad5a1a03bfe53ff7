#pragma once

#include "shell/ui/PageFrame.h"

namespace qw {

// The Events page: event entry, the cow's event list and event reports.
class TfraEvent : public PageFrame {
    Q_OBJECT
public:
    explicit TfraEvent(QWidget *parent = nullptr);
};

} // namespace qw

#pragma once

#include "shell/ui/PageFrame.h"

namespace qw {

// The Bulls page: bulls, bull team, semen stock and preferred sires.
class TfraBull : public PageFrame {
    Q_OBJECT
public:
    explicit TfraBull(QWidget *parent = nullptr);
};

} // namespace qw

#pragma once

#include "animals/bulls/BullEditors.h"

#include <QString>
#include <optional>

class QWidget;

namespace qw {

// The bull search of the Bulls page's editors: the bull the farmer chose, or nullopt.
std::optional<PickedBull> PickBull(QWidget *parent, const QString &currentHerd);

} // namespace qw

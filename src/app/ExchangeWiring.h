#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace qw {

// What the exchange windows need of the running program: the window their dialogs belong to,
// the herd selector's herd, and how the program ends after an import that replaces the farm.
struct ExchangeWiring {
    QWidget *window = nullptr;
    std::function<QString()> currentHerd;
    std::function<void()> endProgram;
};

// Fills the operations the Data Transfer page starts (imports, exports, the transfer window, the
// data copy, the cow transfer) and the sending seams of the exports and the cow transfer, which
// all go through the transfer core.
void wireDataTransfer(const ExchangeWiring &wiring);

// The SQL console of the configuration dialog and the column editor's commands of the update
// scripts.
void wireMaintenance(const ExchangeWiring &wiring);

} // namespace qw

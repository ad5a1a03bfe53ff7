#pragma once

#include "shell/ui/EditDialog.h"

namespace qw {

// A small modal dialog of event entry: an edit dialog (Enter and Esc move the focus, Esc does
// not close it, leaving a box can be watched).
class EntryDialog : public EditDialog {
    Q_OBJECT
public:
    using EditDialog::EditDialog;
};

} // namespace qw

#pragma once

#include <QString>
#include <exception>
#include <functional>

// The one application error handler: every exception that no operation handles itself ends here,
// at the boundary of the user's action, and becomes one message box.
namespace qw {

// The messages that are never shown ("Floating point division by zero", "Invalid floating point
// operation", "ok.", "Connection Closed Gracefully."); compared exactly.
bool isSwallowedErrorMessage(const QString &message);

// The text shown for an error message: "An Error Has Occurred.\r\rError: " + message.
QString applicationErrorText(const QString &message);

// Shows the error through the prompter (unless it is one of the swallowed messages), then runs
// the restore hook, which brings back the normal cursor and the main window.
void HandleApplicationError(const QString &message);
// The same for a caught exception: qw::Error gives its message, std::exception its what().
void HandleApplicationException(std::exception_ptr error);

// What runs after a shown error: the running program restores the cursor and enables the main
// window; tests may watch it. Empty restores nothing.
void setErrorRestoreHook(std::function<void()> hook);

// Runs one user action at its boundary: whatever it throws goes to the error handler. True when
// the action ended normally.
bool runGuarded(const std::function<void()> &action);

} // namespace qw

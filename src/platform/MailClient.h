#pragma once

#include <QString>

namespace qw {

// The desktop's own mail program, through xdg-email: it opens a message for the user to send.
namespace MailClient {
// True when a mail program can be started (xdg-email is on the path).
bool available();
// Opens a new message; attachment may be empty. False when the program could not be started.
bool compose(const QString &to, const QString &subject, const QString &body,
             const QString &attachment);
} // namespace MailClient

} // namespace qw

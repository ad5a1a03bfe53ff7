#pragma once

#include <QString>

namespace qw {

// The desktop's own mail program, through xdg-email: it opens a message for the user to send.
namespace MailClient {
// True when a mail program can be started (xdg-email is on the path).
bool available();
// Opens a new message; attachment may be empty. False when xdg-email is missing or reports a
// failure (no mail program, an attachment it cannot read). xdg-email is waited for up to
// waitMilliseconds while events keep turning: it reports such failures at once, and one still
// running then has handed the message to the mail program, which keeps it open for the user.
bool compose(const QString &to, const QString &subject, const QString &body,
             const QString &attachment, int waitMilliseconds = 5000);
} // namespace MailClient

} // namespace qw

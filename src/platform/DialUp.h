#pragma once

namespace qw {

// Dial-up networking. On Linux the system keeps the network up itself: there is always a
// connection, nothing to dial and nothing to hang up.
namespace DialUp {
bool connected();
// Dials the default connection; true when a connection then exists.
bool dial();
void hangUp();
} // namespace DialUp

} // namespace qw

/*
 * Reports success without touching the network; dial simply follows connected.
 */
#include "platform/DialUp.h"

namespace qw::DialUp {

bool connected()
{
    return true;
}

bool dial()
{
    return connected();
}

void hangUp() {}

} // namespace qw::DialUp

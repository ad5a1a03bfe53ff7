/*
 * Collects the codes of the ticked legs in a list and joins them, so blanks fall only between
 * codes: front left and back right give "[FL BR]".
 */
#include "events/LegsTreated.h"

#include <QStringList>

namespace qw {

QString LegsTreatedText(bool frontLeft, bool frontRight, bool backLeft, bool backRight)
{
    QStringList legs;
    if (frontLeft)
        legs << QStringLiteral("FL");
    if (frontRight)
        legs << QStringLiteral("FR");
    if (backLeft)
        legs << QStringLiteral("BL");
    if (backRight)
        legs << QStringLiteral("BR");
    return QLatin1Char('[') + legs.join(QLatin1Char(' ')) + QLatin1Char(']');
}

} // namespace qw

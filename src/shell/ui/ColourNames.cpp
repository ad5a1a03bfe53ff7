#include "shell/ui/ColourNames.h"

#include <QHash>

namespace qw {

namespace {

QColor fromBgr(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace

QColor colourFromName(const QString &name)
{
    static const QHash<QString, quint32> named{
        {QStringLiteral("clblack"), 0x000000},   {QStringLiteral("clmaroon"), 0x000080},
        {QStringLiteral("clgreen"), 0x008000},   {QStringLiteral("clolive"), 0x008080},
        {QStringLiteral("clnavy"), 0x800000},    {QStringLiteral("clpurple"), 0x800080},
        {QStringLiteral("clteal"), 0x808000},    {QStringLiteral("clgray"), 0x808080},
        {QStringLiteral("clsilver"), 0xC0C0C0},  {QStringLiteral("clred"), 0x0000FF},
        {QStringLiteral("cllime"), 0x00FF00},    {QStringLiteral("clyellow"), 0x00FFFF},
        {QStringLiteral("clblue"), 0xFF0000},    {QStringLiteral("clfuchsia"), 0xFF00FF},
        {QStringLiteral("claqua"), 0xFFFF00},    {QStringLiteral("clwhite"), 0xFFFFFF},
        {QStringLiteral("clmoneygreen"), 0xC0DCC0}, {QStringLiteral("clskyblue"), 0xF0CAA6},
        {QStringLiteral("clcream"), 0xF0FBFF},   {QStringLiteral("clmedgray"), 0xA4A0A0},
        {QStringLiteral("clltgray"), 0xC0C0C0},  {QStringLiteral("cldkgray"), 0x808080},
    };
    const QString text = name.trimmed();
    if (const auto it = named.constFind(text.toLower()); it != named.constEnd())
        return fromBgr(*it);
    bool ok = false;
    const quint32 value = text.startsWith(QLatin1Char('$')) ? text.mid(1).toUInt(&ok, 16)
                                                            : text.toUInt(&ok, 10);
    // A system colour (high byte set) has no fixed value here.
    if (!ok || (value >> 24) != 0)
        return {};
    return fromBgr(value);
}

} // namespace qw

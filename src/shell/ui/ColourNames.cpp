/*
 * Converts between the colour text of the settings files and QColor, both ways through one number
 * with blue in the high byte and red in the low one. Reading accepts a name in any case,
 * hexadecimal after a $, or decimal. Writing prefers a name, so a colour read as the number 255 is
 * written as clRed.
 */
#include "shell/ui/ColourNames.h"

#include <QHash>

namespace qw {

namespace {

QColor fromBgr(quint32 value)
{
    // The lowest byte is red: 0x0000FF gives red 255, and 0x800000 gives blue 128.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace

QColor colourFromName(const QString &name)
{
    // Keys are lower case because the lookup lowers the text first. clltgray and cldkgray share
    // the values of clsilver and clgray, so they are written back under those names.
    static const QHash<QString, quint32> named{
        {QStringLiteral("clblack"), 0x000000},      {QStringLiteral("clmaroon"), 0x000080},
        {QStringLiteral("clgreen"), 0x008000},      {QStringLiteral("clolive"), 0x008080},
        {QStringLiteral("clnavy"), 0x800000},       {QStringLiteral("clpurple"), 0x800080},
        {QStringLiteral("clteal"), 0x808000},       {QStringLiteral("clgray"), 0x808080},
        {QStringLiteral("clsilver"), 0xC0C0C0},     {QStringLiteral("clred"), 0x0000FF},
        {QStringLiteral("cllime"), 0x00FF00},       {QStringLiteral("clyellow"), 0x00FFFF},
        {QStringLiteral("clblue"), 0xFF0000},       {QStringLiteral("clfuchsia"), 0xFF00FF},
        {QStringLiteral("claqua"), 0xFFFF00},       {QStringLiteral("clwhite"), 0xFFFFFF},
        {QStringLiteral("clmoneygreen"), 0xC0DCC0}, {QStringLiteral("clskyblue"), 0xF0CAA6},
        {QStringLiteral("clcream"), 0xF0FBFF},      {QStringLiteral("clmedgray"), 0xA4A0A0},
        {QStringLiteral("clltgray"), 0xC0C0C0},     {QStringLiteral("cldkgray"), 0x808080},
    };
    const QString text = name.trimmed();
    if (const auto it = named.constFind(text.toLower()); it != named.constEnd())
        return fromBgr(*it);
    // Stays false for text that is not a number, empty text included, which then gives the invalid
    // colour.
    bool ok = false;
    const quint32 value =
        text.startsWith(QLatin1Char('$')) ? text.mid(1).toUInt(&ok, 16) : text.toUInt(&ok, 10);
    // A system colour (high byte set) has no fixed value here.
    if (!ok || (value >> 24) != 0)
        return {};
    return fromBgr(value);
}

QString colourToName(const QColor &colour)
{
    // The standard names in the order the settings files have always preferred them.
    static const std::pair<const char *, quint32> names[] = {
        {"clBlack", 0x000000}, {"clMaroon", 0x000080},     {"clGreen", 0x008000},
        {"clOlive", 0x008080}, {"clNavy", 0x800000},       {"clPurple", 0x800080},
        {"clTeal", 0x808000},  {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},   {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
        {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    };
    // Alpha is not kept, and an invalid QColor has zero components, so it comes out as clBlack.
    const quint32 bgr =
        quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
    for (const auto &[name, value] : names)
        if (value == bgr)
            return QString::fromLatin1(name);
    // Eight digits, padded with zeros: red 1, green 2, blue 3 gives $00030201.
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace qw

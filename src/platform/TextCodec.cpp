#include "platform/TextCodec.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace qw::text {
namespace {

// Characters of bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte for a character, or -1 when the code page has none.
int byteFor(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c)
            return int(0x80 + i);
    return -1;
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LeBom("\xFF\xFE", 2);

// Whether bytes are well-formed UTF-8 holding at least one multi-byte sequence. Windows-1252
// text with accented letters almost never is: a lone high byte, or one followed by a letter,
// breaks the rules at once.
bool isMultiByteUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    bool multiByte = false;
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int follow = 0;
        unsigned int min = 0;
        unsigned int code = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            follow = 1;
            min = 0x80;
            code = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            follow = 2;
            min = 0x800;
            code = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            follow = 3;
            min = 0x10000;
            code = b & 0x07;
        } else {
            return false;
        }
        if (i + follow >= n)
            return false;
        for (int k = 1; k <= follow; ++k) {
            const unsigned char c = p[i + k];
            if ((c & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        if (code < min || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        multiByte = true;
        i += follow + 1;
    }
    return multiByte;
}

} // namespace

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(kHighControls[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray toWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character outside the basic plane is two UTF-16 units but one character: one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        const int b = byteFor(c.unicode());
        bytes.append(b < 0 ? '?' : char(b));
    }
    return bytes;
}

bool fitsWindows1252(const QString &text)
{
    for (const QChar c : text)
        if (byteFor(c.unicode()) < 0)
            return false;
    return true;
}

Encoding detectEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        return Encoding::Utf8Bom;
    if (bytes.startsWith(kUtf16LeBom))
        return Encoding::Utf16LeBom;
    return isMultiByteUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

QString decode(const QByteArray &bytes, Encoding *found)
{
    const Encoding encoding = detectEncoding(bytes);
    if (found)
        *found = encoding;
    switch (encoding) {
    case Encoding::Utf8Bom:
        return QString::fromUtf8(bytes.mid(kUtf8Bom.size()));
    case Encoding::Utf8:
        return QString::fromUtf8(bytes);
    case Encoding::Utf16LeBom: {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder(bytes.mid(kUtf16LeBom.size()));
    }
    case Encoding::Windows1252:
        break;
    }
    return fromWindows1252(bytes);
}

QByteArray encode(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8Bom:
        return kUtf8Bom + text.toUtf8();
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf16LeBom: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return kUtf16LeBom + QByteArray(encoder(text));
    }
    case Encoding::Windows1252:
        break;
    }
    return toWindows1252(text);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString joinLinesCrLf(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

bool readTextFile(const QString &path, QString &text, Encoding *found)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        text.clear();
        if (found)
            *found = Encoding::Windows1252;
        return false;
    }
    text = decode(file.readAll(), found);
    return true;
}

bool readLines(const QString &path, QStringList &lines, Encoding *found)
{
    QString text;
    const bool ok = readTextFile(path, text, found);
    lines = splitLines(text);
    return ok;
}

bool writeLines(const QString &path, const QStringList &lines, Encoding encoding,
                QString *errorString)
{
    QSaveFile file(path);
    // A file in a folder we may not create files in can still be rewritten in place.
    file.setDirectWriteFallback(true);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(encode(joinLinesCrLf(lines), encoding));
        if (file.commit())
            return true;
    }
    if (errorString)
        *errorString = file.errorString();
    return false;
}

} // namespace qw::text

#include "platform/TextCodec.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>

namespace qw::text {
namespace {

// Characters of bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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

// The length of the UTF-8 sequence a lead byte begins (1 for ASCII), or 0 for a byte that
// cannot begin one.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Whether a whole multi-byte sequence of length bytes is well-formed: continuation bytes, and no
// overlong form, surrogate or value beyond Unicode.
bool wellFormed(const unsigned char *p, int length)
{
    static constexpr unsigned int kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    unsigned int code = p[0] & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return false;
        code = (code << 6) | (p[k] & 0x3F);
    }
    return code >= kMin[length] && !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF;
}

// Decodes UTF-8 into out, each ill-formed part (the longest start of a character it holds, or one
// byte) becoming one U+FFFD. With atEnd false, a character begun but not ended at the end of
// bytes is left for the next piece: the bytes consumed are returned. So a text decoded in pieces
// is the text decoded whole.
qsizetype decodeUtf8(QByteArrayView bytes, bool atEnd, QString &out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    out.reserve(out.size() + n);
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            out.append(QChar(lead));
            ++i;
            continue;
        }
        const int length = sequenceLength(lead);
        if (length == 0) {
            out.append(QChar::ReplacementCharacter);
            ++i;
            continue;
        }
        // The second byte's range rules out overlong forms, surrogates and values past Unicode.
        const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        int k = 1;
        while (k < length && i + k < n) {
            const unsigned char c = p[i + k];
            if (k == 1 ? (c < low || c > high) : (c & 0xC0) != 0x80)
                break;
            ++k;
        }
        if (k == length) {
            char32_t code = lead & (0xFF >> (length + 1));
            for (int j = 1; j < length; ++j)
                code = (code << 6) | (p[i + j] & 0x3F);
            if (code > 0xFFFF) {
                out.append(QChar(QChar::highSurrogate(code)));
                out.append(QChar(QChar::lowSurrogate(code)));
            } else {
                out.append(QChar(char16_t(code)));
            }
            i += length;
        } else if (i + k == n && !atEnd) {
            break;
        } else {
            out.append(QChar::ReplacementCharacter);
            i += k;
        }
    }
    return i;
}

} // namespace

// Well-formed UTF-8 holding at least one multi-byte sequence, told a piece at a time. Windows-1252
// text with accented letters almost never is: a lone high byte, or one followed by a letter,
// breaks the rules at once.
void EncodingScanner::scan(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    if (!partial_.isEmpty()) {
        const int length = sequenceLength(static_cast<unsigned char>(partial_.front()));
        const qsizetype take = std::min<qsizetype>(length - partial_.size(), n);
        partial_.append(bytes.first(take));
        i = take;
        if (partial_.size() < length)
            return;
        if (!wellFormed(reinterpret_cast<const unsigned char *>(partial_.constData()), length)) {
            broken_ = true;
            return;
        }
        multiByte_ = true;
        partial_.clear();
    }
    while (i < n) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = sequenceLength(p[i]);
        if (length == 0) {
            broken_ = true;
            return;
        }
        if (i + length > n) {
            partial_ = bytes.sliced(i).toByteArray();
            return;
        }
        if (!wellFormed(p + i, length)) {
            broken_ = true;
            return;
        }
        multiByte_ = true;
        i += length;
    }
}

QString fromWindows1252(QByteArrayView bytes)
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

void EncodingScanner::feed(QByteArrayView piece)
{
    if (!started_) {
        // A byte-order mark is told by the first three bytes, which may come in several pieces.
        const bool whole = start_.isEmpty() && piece.size() >= kUtf8Bom.size();
        if (!whole) {
            start_.append(piece);
            if (start_.size() < kUtf8Bom.size())
                return;
        }
        const QByteArrayView first = whole ? piece : QByteArrayView(start_);
        started_ = true;
        if (first.startsWith(kUtf8Bom)) {
            hasMark_ = true;
            marked_ = Encoding::Utf8Bom;
        } else if (first.startsWith(kUtf16LeBom)) {
            hasMark_ = true;
            marked_ = Encoding::Utf16LeBom;
        } else {
            scan(first);
        }
        start_.clear();
        return;
    }
    if (!hasMark_ && !broken_)
        scan(piece);
}

Encoding EncodingScanner::found() const
{
    if (!started_) {
        // Fewer than three bytes in all.
        if (start_.startsWith(kUtf16LeBom))
            return Encoding::Utf16LeBom;
        EncodingScanner whole;
        whole.started_ = true;
        whole.scan(start_);
        return whole.found();
    }
    if (hasMark_)
        return marked_;
    return (!broken_ && partial_.isEmpty() && multiByte_) ? Encoding::Utf8 : Encoding::Windows1252;
}

Encoding detectEncoding(const QByteArray &bytes)
{
    EncodingScanner scanner;
    scanner.feed(bytes);
    return scanner.found();
}

StreamDecoder::StreamDecoder(Encoding encoding)
    : encoding_(encoding),
      markLeft_(encoding == Encoding::Utf8Bom      ? kUtf8Bom.size()
                : encoding == Encoding::Utf16LeBom ? kUtf16LeBom.size()
                                                   : 0)
{
    if (encoding == Encoding::Utf16LeBom)
        utf16_ = std::make_unique<QStringDecoder>(QStringConverter::Utf16LE);
}

StreamDecoder::~StreamDecoder() = default;

QString StreamDecoder::decode(QByteArrayView piece)
{
    if (markLeft_ > 0) {
        const qsizetype drop = std::min(markLeft_, piece.size());
        piece = piece.sliced(drop);
        markLeft_ -= drop;
    }
    switch (encoding_) {
    case Encoding::Windows1252: return fromWindows1252(piece);
    case Encoding::Utf16LeBom: return (*utf16_)(piece);
    case Encoding::Utf8:
    case Encoding::Utf8Bom: break;
    }
    QString text;
    if (held_.isEmpty()) {
        const qsizetype used = decodeUtf8(piece, false, text);
        held_ = piece.sliced(used).toByteArray();
    } else {
        held_.append(piece);
        const qsizetype used = decodeUtf8(held_, false, text);
        held_.remove(0, used);
    }
    return text;
}

QString StreamDecoder::finish()
{
    QString text;
    if (!held_.isEmpty())
        decodeUtf8(held_, true, text);
    held_.clear();
    return text;
}

QString decode(const QByteArray &bytes, Encoding *found)
{
    const Encoding encoding = detectEncoding(bytes);
    if (found)
        *found = encoding;
    switch (encoding) {
    case Encoding::Utf8Bom:
    case Encoding::Utf8: {
        QString text;
        decodeUtf8(
            QByteArrayView(bytes).sliced(encoding == Encoding::Utf8Bom ? kUtf8Bom.size() : 0), true,
            text);
        return text;
    }
    case Encoding::Utf16LeBom: {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder(bytes.mid(kUtf16LeBom.size()));
    }
    case Encoding::Windows1252: break;
    }
    return fromWindows1252(bytes);
}

QByteArray encode(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8Bom: return kUtf8Bom + text.toUtf8();
    case Encoding::Utf8: return text.toUtf8();
    case Encoding::Utf16LeBom: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return kUtf16LeBom + QByteArray(encoder(text));
    }
    case Encoding::Windows1252: break;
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

LineWriter::LineWriter(const QString &path, Encoding encoding)
    : file_(std::make_unique<QSaveFile>(path)),
      encoding_(encoding)
{
    file_->setDirectWriteFallback(true);
    opened_ = file_->open(QIODevice::WriteOnly);
    buffer_ = encode(QString(), encoding); // the byte-order mark, where the encoding has one
}

LineWriter::~LineWriter() = default;

void LineWriter::flush()
{
    if (opened_ && !failed_ && file_->write(buffer_) != buffer_.size())
        failed_ = true;
    buffer_.clear();
}

void LineWriter::writeLine(const QString &line)
{
    const QString ended = line + QLatin1String("\r\n");
    switch (encoding_) {
    case Encoding::Utf8Bom:
    case Encoding::Utf8: buffer_ += ended.toUtf8(); break;
    case Encoding::Utf16LeBom: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        buffer_ += QByteArray(encoder(ended));
        break;
    }
    case Encoding::Windows1252: buffer_ += toWindows1252(ended); break;
    }
    if (buffer_.size() >= (1 << 16))
        flush();
}

bool LineWriter::commit(QString *errorString)
{
    flush();
    if (opened_ && !failed_ && file_->commit())
        return true;
    if (errorString)
        *errorString = file_->errorString();
    return false;
}

} // namespace qw::text

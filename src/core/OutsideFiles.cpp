/*
 * Reads files in pieces of at most 1 MB and hands them on as decoded text or as single lines.
 * Opening a file runs one pass over its bytes to settle the encoding and count the lines, then
 * rewinds; the second pass decodes as the caller asks for more. The line reader sits on that text
 * reader and joins a line that spans pieces. Both go forward only, and once the end is reached
 * each further call returns false.
 */
#include "core/OutsideFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace qw {
namespace {

// Bytes read at a time: large enough to read fast, small beside the memory a job may take.
constexpr qint64 kPiece = 1 << 20;

// With a limit of 512 MB, a file one byte larger shows as 513.
QString megabytes(qint64 bytes)
{
    // Rounded up, so that a file just over the limit never reads as the limit itself.
    return QLocale(QLocale::English).toString((bytes + (1 << 20) - 1) >> 20);
}

} // namespace

OutsideText::OutsideText(const QString &path, qint64 largestFile) : path_(path), file_(path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        throw InOutError(QStringLiteral("Cannot open file \"%1\".").arg(shown));
    if (!file_.open(QIODevice::ReadOnly))
        throw InOutError(QStringLiteral("Cannot read %1: %2").arg(shown, file_.errorString()));
    size_ = file_.size();
    if (size_ > largestFile)
        throw InvalidInput(
            QStringLiteral("The file %1 is too large to read: it holds %2 MB, and the program "
                           "reads files of at most %3 MB.")
                .arg(shown, megabytes(size_), megabytes(largestFile)));

    // The first pass: the encoding, and the lines for a gauge. A small file takes a small piece.
    text::EncodingScanner scanner;
    // At least 1, so an empty file still gets a buffer and its first read reports the end.
    piece_ = std::clamp<qint64>(size_, 1, kPiece);
    buffer_.resize(piece_);
    qint64 ends = 0;
    // Kept across pieces, so a CR LF split between two reads still counts once.
    bool afterCr = false;
    char last = '\n';
    for (;;) {
        const qint64 got = file_.read(buffer_.data(), piece_);
        if (got < 0)
            throw InOutError(QStringLiteral("Cannot read %1: %2").arg(shown, file_.errorString()));
        if (got == 0)
            break;
        const QByteArrayView piece(buffer_.constData(), got);
        scanner.feed(piece);
        for (const char c : piece) {
            // CR LF is one end, as are a lone CR and a lone LF.
            if (c == '\n' ? !afterCr : c == '\r')
                ++ends;
            afterCr = c == '\r';
        }
        last = piece.back();
    }
    // Text after the last line end is a line too: "a", CR, LF, "b" has one end and counts 2.
    lineCount_ = ends + (size_ > 0 && last != '\n' && last != '\r' ? 1 : 0);
    encoding_ = scanner.found();
    if (!file_.seek(0))
        throw InOutError(QStringLiteral("Cannot read %1: %2").arg(shown, file_.errorString()));
    // Made only now, because the encoding is known only after the whole first pass.
    decoder_ = std::make_unique<text::StreamDecoder>(encoding_);
}

OutsideText::~OutsideText() = default;

bool OutsideText::read(QString &piece)
{
    piece.clear();
    // The decoder doubles as the end mark: it is dropped once finished. The loop goes on when a
    // piece decodes to nothing, so an empty piece is never returned as text.
    while (decoder_) {
        const qint64 got = file_.read(buffer_.data(), piece_);
        if (got < 0)
            throw InOutError(QStringLiteral("Cannot read %1: %2")
                                 .arg(QDir::toNativeSeparators(path_), file_.errorString()));
        if (got == 0) {
            // What the decoder still holds comes out here as a last piece, if there is any.
            piece = decoder_->finish();
            decoder_.reset();
            buffer_ = QByteArray();
            return !piece.isEmpty();
        }
        piece = decoder_->decode(QByteArrayView(buffer_.constData(), got));
        if (!piece.isEmpty())
            return true;
    }
    return false;
}

OutsideLines::OutsideLines(const QString &path, qsizetype longestLine, qint64 largestFile)
    : text_(path, largestFile),
      longestLine_(longestLine)
{
}

bool OutsideLines::fill()
{
    at_ = 0;
    return text_.read(piece_);
}

bool OutsideLines::next(QString &line)
{
    line.clear();
    if (ended_)
        return false;
    bool any = false; // a line has begun: even an empty one ends at its line end
    for (;;) {
        // Reached at the start, after a used-up piece and in the middle of a line; what the line
        // holds so far is kept.
        if (at_ >= piece_.size()) {
            if (!fill()) {
                // A last line without a line end is still returned; a file ending in a line end
                // adds no empty line after it.
                ended_ = true;
                if (!any)
                    return false;
                ++lineNumber_;
                return true;
            }
            // An LF that follows the CR ending the last piece belongs to that line's end.
            if (lastWasCr_ && piece_.front() == QLatin1Char('\n'))
                at_ = 1;
            lastWasCr_ = false;
            continue;
        }
        any = true;
        const QChar *data = piece_.constData();
        qsizetype end = at_;
        while (end < piece_.size() && data[end] != QLatin1Char('\n')
               && data[end] != QLatin1Char('\r'))
            ++end;
        // Tested before appending: with a limit of 10, 6 characters held and 5 more to come are
        // refused.
        if (line.size() + (end - at_) > longestLine_)
            throw LineTooLong(
                QStringLiteral("%1 cannot be read: its line %2 is longer than %3 characters.")
                    .arg(QDir::toNativeSeparators(text_.path()))
                    .arg(lineNumber_ + 1)
                    .arg(QLocale(QLocale::English).toString(qint64(longestLine_))),
                lineNumber_ + 1, longestLine_);
        line.append(QStringView(piece_).sliced(at_, end - at_));
        if (end == piece_.size()) {
            at_ = end;
            continue;
        }
        at_ = end + 1;
        if (data[end] == QLatin1Char('\r')) {
            if (at_ < piece_.size()) {
                if (data[at_] == QLatin1Char('\n'))
                    ++at_;
            } else {
                // The LF may open the next piece, so the decision waits until that piece is
                // filled.
                lastWasCr_ = true;
            }
        }
        ++lineNumber_;
        return true;
    }
}

QString ReadOutsideText(const QString &path, qint64 largestFile)
{
    OutsideText file(path, largestFile);
    QString text;
    QString piece;
    // Each read replaces the piece, so it is appended before the next one.
    while (file.read(piece))
        text += piece;
    return text;
}

bool SameFileContents(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    QByteArray pa(kPiece, Qt::Uninitialized), pb(kPiece, Qt::Uninitialized);
    for (;;) {
        // Sizes already match, so both reads should keep step; a failed or uneven read counts as
        // different.
        const qint64 ga = fa.read(pa.data(), kPiece);
        const qint64 gb = fb.read(pb.data(), kPiece);
        if (ga < 0 || gb < 0 || ga != gb)
            return false;
        if (ga == 0)
            return true;
        if (QByteArrayView(pa.constData(), ga) != QByteArrayView(pb.constData(), gb))
            return false;
    }
}

} // namespace qw

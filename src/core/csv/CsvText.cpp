#include "core/csv/CsvText.h"

#include "core/Errors.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <algorithm>

namespace qw::csv {
namespace {

constexpr QChar kQuote = QLatin1Char('"');
constexpr QChar kComma = QLatin1Char(',');

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

QString stripZeros(QString text)
{
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// A record runs past the text a parser was given while more of the file may follow: the caller
// reads on and starts the record again.
struct NeedMore {};

// Reads CSV text field by field. A quoted field ends at a quote followed (after blanks) by a
// comma or a line end; a doubled quote is one quote; any other quote inside is dropped. The text
// is s[from, end); unless complete, more may follow end, and whatever needs to look past end
// raises NeedMore.
class Parser {
public:
    Parser(const QString &s, qsizetype from, qsizetype end, bool complete, qsizetype &width)
        : s_(s),
          n_(end),
          complete_(complete),
          i_(from),
          width_(width)
    {
    }

    qsizetype pos() const { return i_; }
    bool atEnd() const { return !has(i_); }

    // Skips line ends that stand alone (empty lines).
    void skipEmptyLines()
    {
        while (has(i_) && isLineEnd(s_[i_]))
            ++i_;
    }

    Record record()
    {
        Record fields;
        fields.reserve(width_);
        for (;;) {
            const qsizetype start = i_;
            Field field;
            if (has(i_) && s_[i_] == kQuote) {
                if (!quotedField(field, /*lineEndCloses=*/false)) {
                    i_ = start;
                    quotedField(field, /*lineEndCloses=*/true);
                }
            } else {
                while (has(i_) && s_[i_] != kComma && !isLineEnd(s_[i_]))
                    ++i_;
                field.text = s_.mid(start, i_ - start);
            }
            fields.append(field);
            if (has(i_) && s_[i_] == kComma) {
                ++i_;
                continue;
            }
            skipLineEnd();
            width_ = std::max(width_, fields.size());
            return fields;
        }
    }

private:
    const QString &s_;
    const qsizetype n_;
    const bool complete_;
    qsizetype i_;
    qsizetype &width_; // the widest line so far, room for the next

    // Whether there is a character at p; NeedMore when the text ends there and more may follow.
    bool has(qsizetype p) const
    {
        if (p < n_)
            return true;
        if (!complete_)
            throw NeedMore{};
        return false;
    }

    void skipLineEnd()
    {
        if (has(i_) && s_[i_] == QLatin1Char('\r'))
            ++i_;
        if (has(i_) && s_[i_] == QLatin1Char('\n'))
            ++i_;
    }

    // True when, after blanks, a comma, a line end or the end of the text follows p.
    bool closesField(qsizetype p) const
    {
        while (has(p) && (s_[p] == QLatin1Char(' ') || s_[p] == QLatin1Char('\t')))
            ++p;
        return !has(p) || s_[p] == kComma || isLineEnd(s_[p]);
    }

    // Reads a quoted field from the opening quote at i_. Returns false when the field runs to
    // the end of the text without a closing quote (and lineEndCloses is false).
    bool quotedField(Field &field, bool lineEndCloses)
    {
        field.quoted = true;
        field.text.clear();
        qsizetype j = i_ + 1;
        if (!lineEndCloses) {
            // Most fields hold no quote of their own: taken whole, not character by character.
            qsizetype close = j;
            while (has(close) && s_[close] != kQuote)
                ++close;
            if (has(close) && closesField(close + 1)) {
                field.text = s_.mid(j, close - j);
                i_ = close + 1;
                while (has(i_) && s_[i_] != kComma && !isLineEnd(s_[i_]))
                    ++i_; // the blanks after the closing quote
                return true;
            }
        }
        while (has(j)) {
            const QChar c = s_[j];
            if (c == kQuote) {
                if (closesField(j + 1)) {
                    i_ = j + 1;
                    while (has(i_) && s_[i_] != kComma && !isLineEnd(s_[i_]))
                        ++i_; // the blanks after the closing quote
                    return true;
                }
                if (has(j + 1) && s_[j + 1] == kQuote) {
                    field.text.append(kQuote);
                    j += 2;
                } else {
                    ++j; // a stray quote
                }
                continue;
            }
            if (lineEndCloses && isLineEnd(c)) {
                i_ = j;
                return true;
            }
            field.text.append(c);
            ++j;
        }
        i_ = n_;
        return lineEndCloses;
    }
};

} // namespace

QString quoted(const QString &value)
{
    QString out;
    out.reserve(value.size() + 2);
    out.append(kQuote);
    if (value.contains(kQuote)) {
        QString doubled = value;
        doubled.replace(kQuote, QStringLiteral("\"\""));
        out.append(doubled);
    } else {
        out.append(value);
    }
    out.append(kQuote);
    return out;
}

QString bare(const QString &value)
{
    for (const QChar c : value) {
        if (c == kComma || c == kQuote || isLineEnd(c))
            return quoted(value);
    }
    return value;
}

QString twoDecimals(double value)
{
    return stripZeros(QString::number(value, 'f', 2));
}

QString shortestNumber(double value)
{
    return stripZeros(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

QList<Record> parse(const QString &text)
{
    QList<Record> records;
    qsizetype width = 0;
    Parser parser(text, 0, text.size(), true, width);
    for (;;) {
        parser.skipEmptyLines();
        if (parser.atEnd())
            return records;
        records.append(parser.record());
    }
}

Record parseLine(const QString &line)
{
    qsizetype width = 0;
    Parser parser(line, 0, line.size(), true, width);
    return parser.record();
}

RecordReader::RecordReader(const QString &path, qsizetype longestRecord, qint64 largestFile)
    : text_(path, largestFile),
      longestRecord_(longestRecord)
{
}

bool RecordReader::fill()
{
    if (complete_)
        return false;
    buffer_.remove(0, pos_);
    pos_ = 0;
    QString piece;
    if (!text_.read(piece)) {
        complete_ = true;
        return false;
    }
    buffer_.append(piece);
    return true;
}

void RecordReader::countLines(qsizetype to)
{
    const QChar *text = buffer_.constData();
    for (qsizetype i = pos_; i < to; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n') ? !afterCr_ : c == QLatin1Char('\r'))
            ++lines_;
        afterCr_ = c == QLatin1Char('\r');
    }
    pos_ = to;
}

LineTooLong RecordReader::tooLong() const
{
    return LineTooLong(
        QStringLiteral("%1 cannot be read: the record on its line %2 is longer than %3 characters.")
            .arg(QDir::toNativeSeparators(text_.path()))
            .arg(lines_ + 1)
            .arg(QLocale(QLocale::English).toString(qint64(longestRecord_))),
        lines_ + 1, longestRecord_);
}

bool RecordReader::next(Record &record)
{
    // Empty lines, taken as they come so that a file of nothing else is never held.
    for (;;) {
        Parser parser(buffer_, pos_, buffer_.size(), complete_, width_);
        try {
            parser.skipEmptyLines();
            const bool atEnd = parser.atEnd();
            countLines(parser.pos());
            if (atEnd)
                return false;
            break;
        } catch (const NeedMore &) {
            countLines(buffer_.size());
            fill();
        }
    }
    const qsizetype window = longestRecord_ + 2; // the longest record and its line end
    for (;;) {
        qsizetype end = -1;
        {
            Parser parser(buffer_, pos_, buffer_.size(), complete_, width_);
            try {
                record = parser.record();
                end = parser.pos();
            } catch (const NeedMore &) {
            }
        }
        if (end < 0) {
            if (buffer_.size() - pos_ < window) {
                fill();
                continue;
            }
            // The record runs on past its limit. A quoted field still open ends at its own line
            // end, as at the end of a file; a record that reaches the limit even so is refused.
            Parser cut(buffer_, pos_, pos_ + window, true, width_);
            record = cut.record();
            end = cut.pos();
            if (end >= pos_ + window)
                throw tooLong();
        }
        qsizetype length = end - pos_;
        for (int k = 0; k < 2 && length > 0 && isLineEnd(buffer_.at(pos_ + length - 1)); ++k)
            --length;
        if (length > longestRecord_)
            throw tooLong();
        countLines(end);
        return true;
    }
}

Writer::Writer(const QString &path) : file_(path)
{
    if (!file_.open(QIODevice::WriteOnly))
        throw InOutError(QStringLiteral("Cannot write %1: %2").arg(path, file_.errorString()));
    buffer_.reserve(1 << 16);
}

void Writer::writeLine(const QString &line)
{
    buffer_.append(text::toWindows1252(line));
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= (1 << 16))
        flush();
}

void Writer::flush()
{
    if (!buffer_.isEmpty() && file_.write(buffer_) != buffer_.size())
        throw InOutError(
            QStringLiteral("Cannot write %1: %2").arg(file_.fileName(), file_.errorString()));
    buffer_.clear();
}

void Writer::commit()
{
    flush();
    if (!file_.commit())
        throw InOutError(
            QStringLiteral("Cannot write %1: %2").arg(file_.fileName(), file_.errorString()));
}

} // namespace qw::csv

namespace qw {

QString RemoveQuotesBetweenQuotes(const QString &s)
{
    QString out;
    out.reserve(s.size());
    bool inside = false;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c != QLatin1Char('"')) {
            out.append(c);
        } else if (!inside) {
            out.append(c);
            inside = true;
        } else if (i + 1 < n && s[i + 1] == QLatin1Char(',')) {
            out.append(c);
            inside = false;
        } else if (i == n - 1) {
            out.append(c);
            inside = false;
        }
    }
    return out;
}

QString RemoveCommaBetweenQuotes(const QString &s)
{
    QString out;
    out.reserve(s.size());
    bool inside = false;
    for (const QChar c : s) {
        if (c == QLatin1Char('"'))
            inside = !inside;
        else if (inside && c == QLatin1Char(','))
            continue;
        out.append(c);
    }
    return out;
}

} // namespace qw

#include "core/csv/CsvText.h"

#include "core/Errors.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QLocale>
#include <algorithm>

namespace qw::csv {
namespace {

constexpr QChar kQuote = QLatin1Char('"');
constexpr QChar kComma = QLatin1Char(',');

bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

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

} // namespace

// Reads CSV text field by field. A quoted field ends at a quote followed (after blanks) by a
// comma or a line end; a doubled quote is one quote; any other quote inside is dropped.
class Parser {
public:
    explicit Parser(const QString &text) : s_(text), n_(text.size()) {}

    bool atEnd() const { return i_ >= n_; }

    // Skips line ends that stand alone (empty lines).
    void skipEmptyLines()
    {
        while (i_ < n_ && isLineEnd(s_[i_]))
            ++i_;
    }

    Record record()
    {
        Record fields;
        fields.reserve(width_);
        for (;;) {
            const qsizetype start = i_;
            Field field;
            if (i_ < n_ && s_[i_] == kQuote) {
                if (!quotedField(field, /*lineEndCloses=*/false)) {
                    i_ = start;
                    quotedField(field, /*lineEndCloses=*/true);
                }
            } else {
                while (i_ < n_ && s_[i_] != kComma && !isLineEnd(s_[i_]))
                    ++i_;
                field.text = s_.mid(start, i_ - start);
            }
            fields.append(field);
            if (i_ < n_ && s_[i_] == kComma) {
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
    qsizetype i_ = 0;
    qsizetype width_ = 0; // the widest line so far, room for the next

    void skipLineEnd()
    {
        if (i_ < n_ && s_[i_] == QLatin1Char('\r'))
            ++i_;
        if (i_ < n_ && s_[i_] == QLatin1Char('\n'))
            ++i_;
    }

    // True when, after blanks, a comma, a line end or the end of the text follows p.
    bool closesField(qsizetype p) const
    {
        while (p < n_ && (s_[p] == QLatin1Char(' ') || s_[p] == QLatin1Char('\t')))
            ++p;
        return p >= n_ || s_[p] == kComma || isLineEnd(s_[p]);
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
            while (close < n_ && s_[close] != kQuote)
                ++close;
            if (close < n_ && closesField(close + 1)) {
                field.text = s_.mid(j, close - j);
                i_ = close + 1;
                while (i_ < n_ && s_[i_] != kComma && !isLineEnd(s_[i_]))
                    ++i_; // the blanks after the closing quote
                return true;
            }
        }
        while (j < n_) {
            const QChar c = s_[j];
            if (c == kQuote) {
                if (closesField(j + 1)) {
                    i_ = j + 1;
                    while (i_ < n_ && s_[i_] != kComma && !isLineEnd(s_[i_]))
                        ++i_; // the blanks after the closing quote
                    return true;
                }
                if (j + 1 < n_ && s_[j + 1] == kQuote) {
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

QString twoDecimals(double value) { return stripZeros(QString::number(value, 'f', 2)); }

QString shortestNumber(double value)
{
    return stripZeros(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw InOutError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return text::decode(file.readAll());
}

QList<Record> parse(const QString &text)
{
    QList<Record> records;
    Parser parser(text);
    for (;;) {
        parser.skipEmptyLines();
        if (parser.atEnd())
            return records;
        records.append(parser.record());
    }
}

Record parseLine(const QString &line)
{
    Parser parser(line);
    return parser.record();
}

RecordReader::RecordReader(const QString &text) : parser_(std::make_unique<Parser>(text)) {}

RecordReader::~RecordReader() = default;

bool RecordReader::next(Record &record)
{
    parser_->skipEmptyLines();
    if (parser_->atEnd())
        return false;
    record = parser_->record();
    return true;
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
        throw InOutError(QStringLiteral("Cannot write %1: %2")
                             .arg(file_.fileName(), file_.errorString()));
    buffer_.clear();
}

void Writer::commit()
{
    flush();
    if (!file_.commit())
        throw InOutError(QStringLiteral("Cannot write %1: %2")
                             .arg(file_.fileName(), file_.errorString()));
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

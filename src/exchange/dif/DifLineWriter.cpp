/*
 * Settles once per field how it is to be formatted, then for each row looks at the SQLite storage
 * class of the column and writes the bytes directly where the two allow it. append tries
 * appendQuickly first and passes what it refuses to encodeField, whose text is encoded and added.
 * This depends on appendQuickly leaving the buffer untouched whenever it returns false. A change
 * to a formatting rule in encodeField must be repeated here, or the output would depend on which
 * path a value took.
 */
#include "exchange/dif/DifLineWriter.h"

#include "core/DateSerial.h"
#include "core/db/Database.h"
#include "exchange/dif/DifLine.h"
#include "platform/TextCodec.h"

#include <sqlite3.h>

#include <cmath>

namespace qw::dif {

namespace {

void pad(QByteArray &out, qsizetype n)
{
    if (n > 0)
        out.append(n, ' ');
}

// The decimal digits of n (QString::number's text) into buf, ending at buf + 24; returns the
// first character.
char *decimal(qlonglong n, char *end)
{
    // The digits come out last first, so they are written backwards from end, with no terminator.
    // The longest result is 19 digits and a sign, well within the callers' 24 bytes.
    char *p = end;
    // Counted on the magnitude as unsigned, so that the smallest qlonglong has its digits too.
    unsigned long long m =
        n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    // The body runs once even for 0, which would otherwise have no digit.
    do {
        *--p = char('0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (n < 0)
        *--p = '-';
    return p;
}

// The whole number right-justified in width; false when it is wider.
bool rightJustified(QByteArray &out, qlonglong n, int width)
{
    char buf[24];
    char *end = buf + sizeof buf;
    const char *first = decimal(n, end);
    const qsizetype length = end - first;
    // Tested before anything is appended, so that encodeField can still write the field or give
    // the reason.
    if (length > width)
        return false;
    pad(out, width - length);
    out.append(first, length);
    return true;
}

// These are the ASCII characters that QString::trimmed removes, which keeps the trimming here
// equal to encodeField's.
bool isAsciiSpace(unsigned char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

} // namespace

FieldWriter::FieldWriter(const FieldDef &field)
    : field_(field),
      width_(std::max(0, field.dataLength))
{
    switch (field.effectiveType()) {
    case NoType: kind_ = Kind::Nothing; break;
    case Date: kind_ = Kind::Date; break;
    case Number: kind_ = Kind::Number; break;
    case Float:
        // DECIMAL fields are kept out of Scaled because they write zero as digits, not blanks. A
        // Float without a modifier needs its decimals fitted to the width, which encodeField does.
        kind_ = field.modifier >= 1
                        && !field.process.startsWith(QLatin1String("DECIMAL"), Qt::CaseInsensitive)
                    ? Kind::Scaled
                    : Kind::Other;
        break;
    default: kind_ = Kind::Text;
    }
}

bool FieldWriter::append(QByteArray &out, const db::Statement &row, int column, QString *why) const
{
    if (kind_ == Kind::Nothing || appendQuickly(out, row, column))
        return true;
    QString text;
    if (!encodeField(row.value(column), field_, text, why))
        return false;
    out += text::encode(text);
    return true;
}

// The values written by hand; false, having appended nothing, for any other (encodeField
// writes it, or says why it does not fit).
bool FieldWriter::appendQuickly(QByteArray &out, const db::Statement &row, int column) const
{
    sqlite3_stmt *st = row.handle();
    // Asked before any value is fetched, because SQLite leaves the type undefined once a column
    // has been converted.
    const int type = sqlite3_column_type(st, column);
    switch (kind_) {
    case Kind::Text:
        if (type == SQLITE_NULL) {
            pad(out, width_);
            return true;
        }
        if (type == SQLITE_INTEGER) {
            char buf[24];
            char *end = buf + sizeof buf;
            const char *first = decimal(sqlite3_column_int64(st, column), end);
            // A whole number in a text field is cut on the right like any text: 123456 in width 4
            // becomes 1234, where a Number field would refuse it.
            const qsizetype length = std::min<qsizetype>(end - first, width_);
            out.append(first, length);
            pad(out, width_ - length);
            return true;
        }
        if (type == SQLITE_TEXT) {
            const auto *p = sqlite3_column_text(st, column);
            // Asked after sqlite3_column_text, so that the count is that of the UTF-8 bytes p
            // points to.
            qsizetype n = sqlite3_column_bytes(st, column);
            // The whole value is checked before trimming and cutting. From here on one byte is one
            // character, so the width can be counted in bytes.
            for (qsizetype i = 0; i < n; ++i)
                if (p[i] >= 0x80)
                    return false; // not ASCII: the code page decides
            while (n > 0 && isAsciiSpace(p[0])) {
                ++p;
                --n;
            }
            while (n > 0 && isAsciiSpace(p[n - 1]))
                --n;
            n = std::min<qsizetype>(n, width_);
            out.append(reinterpret_cast<const char *>(p), n);
            pad(out, width_ - n);
            return true;
        }
        return false;
    case Kind::Number:
        if (type == SQLITE_NULL) {
            pad(out, width_);
            return true;
        }
        if (type == SQLITE_INTEGER)
            return rightJustified(out, sqlite3_column_int64(st, column), width_);
        if (type == SQLITE_FLOAT) {
            const double d = sqlite3_column_double(st, column);
            // 12.0 is written as 12. A fraction such as 12.5, or a number that is too wide, gives
            // false and goes on to encodeField.
            return d == std::floor(d) && std::fabs(d) < 1e15
                   && rightJustified(out, qlonglong(d), width_);
        }
        return false;
    case Kind::Date: {
        if (type == SQLITE_NULL) {
            pad(out, 8);
            return true;
        }
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
            return false;
        const double serial = type == SQLITE_INTEGER ? double(sqlite3_column_int64(st, column))
                                                     : sqlite3_column_double(st, column);
        // The same limits as dateOf in DifLine.cpp. A serial that names no day is written as
        // blanks and counts as success.
        if (!std::isfinite(serial) || std::fabs(serial) > 3e6) {
            pad(out, 8);
            return true;
        }
        // Worked out at the first date written and then shared by all writers.
        static const QDate epoch = serialEpoch();
        const QDate d = epoch.addDays(qint64(std::trunc(serial)));
        if (!d.isValid()) {
            pad(out, 8);
            return true;
        }
        int year = 0, month = 0, day = 0;
        d.getDate(&year, &month, &day);
        // The digits below are made for a four-digit year; for any other, encodeField supplies the
        // reason.
        if (year < 1000 || year > 9999)
            return false;
        // Serial 45000 is 15 March 2023 and gives 20230315; 45000.5 gives the same.
        const char text[8] = {char('0' + year / 1000),    char('0' + year / 100 % 10),
                              char('0' + year / 10 % 10), char('0' + year % 10),
                              char('0' + month / 10),     char('0' + month % 10),
                              char('0' + day / 10),       char('0' + day % 10)};
        out.append(text, 8);
        return true;
    }
    case Kind::Scaled: {
        double v = 0.0;
        if (type == SQLITE_INTEGER)
            v = double(sqlite3_column_int64(st, column));
        else if (type == SQLITE_FLOAT)
            v = sqlite3_column_double(st, column);
        else if (type != SQLITE_NULL)
            return false;
        // Null has left v at 0 and is blank too. The test comes before scaling, so a small value
        // that rounds to 0 still gets its digit.
        if (v == 0.0) {
            pad(out, width_);
            return true;
        }
        // 12.5 with modifier 100 in width 6 is written as two blanks and 1250.
        return rightJustified(out, qlonglong(std::nearbyint(v * field_.modifier)), width_);
    }
    default: return false;
    }
}

} // namespace qw::dif

#include "exchange/dif/DifReader.h"

#include "core/Errors.h"
#include "core/OutsideFiles.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "exchange/dif/DifLine.h"
#include "exchange/dif/RecordDefinition.h"
#include "exchange/dif/WorkTables.h"
#include "platform/Progress.h"

#include <QDir>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <climits>
#include <map>

namespace qw::dif {

namespace {

QString madeUpId(const QString &source)
{
    return QLatin1Char('#') + source.right(8).rightJustified(8, QLatin1Char('0'));
}

QString problemText(ReadValue::Status status)
{
    switch (status) {
    case ReadValue::BadDate: return QStringLiteral("is not a date (yyyymmdd)");
    case ReadValue::BadFloat: return QStringLiteral("is not a number");
    default: return QStringLiteral("cannot be read");
    }
}

// One INSERT per set of columns a line fills, prepared once.
class Inserter {
public:
    Inserter(Tdm &dm, QString table) : dm_(dm), table_(std::move(table)) {}

    // key names the set of columns (the same key, the same columns in the same order); columns
    // gives their names, asked only the first time a key is met.
    template <typename Columns>
    bool insert(const QString &key, const QVariantList &values, Columns columns)
    {
        // Lines of a file mostly fill the same columns as the line before.
        if (!last_ || key != lastKey_) {
            auto it = statements_.find(key);
            if (it == statements_.end()) {
                QStringList names;
                QStringList marks;
                for (const QString &c : columns()) {
                    names << QLatin1Char('"') + c + QLatin1Char('"');
                    marks << QStringLiteral("?");
                }
                it = statements_
                         .emplace(key, dm_.db.prepare(
                                           QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                               .arg(table_, names.join(QLatin1Char(',')),
                                                    marks.join(QLatin1Char(',')))))
                         .first;
            }
            last_ = &it->second;
            lastKey_ = key;
        }
        db::Statement &st = *last_;
        for (int i = 0; i < values.size(); ++i)
            st.bind(i + 1, values.at(i));
        bool ok = true;
        try {
            st.run();
        } catch (const DatabaseError &) {
            ok = false;
        }
        st.reset();
        st.clearBindings();
        return ok;
    }

private:
    Tdm &dm_;
    QString table_;
    std::map<QString, db::Statement> statements_;
    db::Statement *last_ = nullptr;
    QString lastKey_;
};

// The status of the progress window while a file is read, cleared however the reading ends.
class StatusWhileReading {
public:
    StatusWhileReading(Progress *progress, const QString &status) : progress_(progress)
    {
        if (progress_)
            progress_->setStatus(status);
    }
    ~StatusWhileReading()
    {
        if (progress_)
            progress_->setStatus(QString());
    }
    StatusWhileReading(const StatusWhileReading &) = delete;
    StatusWhileReading &operator=(const StatusWhileReading &) = delete;

private:
    Progress *progress_;
};

// The definition a file is read with: a name beginning "IDIF" gets the layout suffix for the
// record type and length of the file's first record line.
QString definitionFor(const QString &defName, const QString &firstLine, const QString &fileName)
{
    if (!defName.startsWith(QLatin1String("IDIF"), Qt::CaseInsensitive))
        return defName;
    const QString type = firstLine.left(3);
    if (!isRecordType(type))
        throw InvalidInput(QStringLiteral("%1 is not a record file: its first line does not "
                                          "begin with a record type.")
                               .arg(QDir::toNativeSeparators(fileName)));
    return defName + GetDIFInfo(type, int(firstLine.size()));
}

// A definition row the table uses, with the table's own spelling of the column, and whether
// its text is the source of a made-up ID.
struct UsedField {
    FieldDef field;
    QString column;
    enum Source { Other, LocalBullID, BullID, CowID } source = Other;
};

// What of a definition a table takes: the rows whose RecordName is one of its columns, and
// whether it has the columns the made-up IDs go into (with its spelling of them).
struct TableFields {
    QList<UsedField> used;
    QString bullIdColumn = QStringLiteral("BullID");
    QString nationalIdColumn = QStringLiteral("NationalID");
    bool hasBullId = false;
    bool hasNationalId = false;
};

TableFields fieldsOfTable(const RecordDefinition &def, const QStringList &tableColumns)
{
    const auto same = [](const QString &a, const char *b) {
        return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
    };
    TableFields fields;
    for (const FieldDef &f : def.fields)
        for (const QString &c : tableColumns)
            if (f.recordName.compare(c, Qt::CaseInsensitive) == 0) {
                UsedField u{f, c};
                if (same(c, "LocalBullID"))
                    u.source = UsedField::LocalBullID;
                else if (same(c, "BullID"))
                    u.source = UsedField::BullID;
                else if (same(c, "CowID"))
                    u.source = UsedField::CowID;
                fields.used.append(u);
                break;
            }
    for (const QString &c : tableColumns) {
        if (!fields.hasBullId && same(c, "BullID")) {
            fields.hasBullId = true;
            fields.bullIdColumn = c;
        }
        if (!fields.hasNationalId && same(c, "NationalID")) {
            fields.hasNationalId = true;
            fields.nationalIdColumn = c;
        }
    }
    return fields;
}

// Reads the values of one record line after another. The key of a line holds one character per
// column it fills: its place among the used rows from 1, then the made-up BullID and NationalID
// after the last of those places; lines with the same key fill the same columns.
class LineReader {
public:
    LineReader(TableFields fields, const QString &fileName)
        : fields_(std::move(fields)),
          fileName_(fileName),
          madeUpBullId_(ushort(fields_.used.size() + 1)),
          madeUpNationalId_(ushort(fields_.used.size() + 2))
    {
    }

    // Reads line (the file's line lineNumber); false when the line is skipped: a number that is
    // not one, a made-up ID without its source, or nothing to store. A date or float that
    // cannot be read raises InvalidInput naming the file, the line and the field.
    bool read(const QString &line, qint64 lineNumber)
    {
        values_.resize(0);
        key_.resize(0);
        Sources sources;
        return readFields(line, lineNumber, sources) && addMadeUpIds(sources) && !values_.isEmpty();
    }

    const QVariantList &values() const { return values_; }
    const QString &key() const { return key_; }
    // The columns the last line read fills, in the order of its values.
    QStringList columns() const
    {
        QStringList columns;
        for (QChar c : key_)
            columns << (c == madeUpBullId_       ? fields_.bullIdColumn
                        : c == madeUpNationalId_ ? fields_.nationalIdColumn
                                                 : fields_.used.at(c.unicode() - 1).column);
        return columns;
    }

private:
    // The texts the made-up IDs of a line are made from, as read, and which IDs it wants.
    struct Sources {
        QString localBullText, bullText, cowText;
        bool hasBullText = false, hasCowText = false;
        bool wantBullId = false, wantBullNational = false, wantCowNational = false;
    };

    bool readFields(const QString &line, qint64 lineNumber, Sources &s)
    {
        for (int i = 0; i < fields_.used.size(); ++i) {
            const UsedField &u = fields_.used.at(i);
            const QStringView text = fieldText(line, u.field);
            ReadValue value = decodeField(text, u.field);
            if (value.status == ReadValue::Ok) {
                key_ += QChar(ushort(i + 1));
                values_ << std::move(value.value);
                if (u.source == UsedField::LocalBullID)
                    s.localBullText = text.toString();
                else if (u.source == UsedField::BullID)
                    s.bullText = text.toString(), s.hasBullText = true;
                else if (u.source == UsedField::CowID)
                    s.cowText = text.toString(), s.hasCowText = true;
                continue;
            }
            if (value.status == ReadValue::NotANumber)
                return false;
            if (value.status != ReadValue::Empty)
                throw InvalidInput(QStringLiteral("Line %1 of %2: the %3 \"%4\" %5.")
                                       .arg(lineNumber)
                                       .arg(QDir::toNativeSeparators(fileName_), u.field.recordName,
                                            text.toString(), problemText(value.status)));
            if (u.field.process == QLatin1String("BullNaturalBullID"))
                s.wantBullId = true;
            else if (u.field.process == QLatin1String("BullNationalID"))
                s.wantBullNational = true;
            else if (u.field.process == QLatin1String("CowNationalID"))
                s.wantCowNational = true;
        }
        return true;
    }

    // The made-up IDs, in this order so that a BullID made here serves the NationalID.
    bool addMadeUpIds(Sources &s)
    {
        if (s.wantBullId && fields_.hasBullId) {
            if (s.localBullText.isEmpty())
                return false;
            QString digits = StrStripNonNumeric(s.localBullText).right(6);
            while (digits.startsWith(QLatin1Char('0')))
                digits.remove(0, 1);
            key_ += madeUpBullId_;
            values_ << digits;
            s.bullText = digits;
            s.hasBullText = true;
        }
        if (s.wantBullNational && fields_.hasNationalId) {
            if (!s.hasBullText)
                return false;
            key_ += madeUpNationalId_;
            values_ << madeUpId(s.bullText);
        } else if (s.wantCowNational && fields_.hasNationalId) {
            if (!s.hasCowText)
                return false;
            key_ += madeUpNationalId_;
            values_ << madeUpId(s.cowText);
        }
        return true;
    }

    const TableFields fields_;
    const QString fileName_;
    const QChar madeUpBullId_;
    const QChar madeUpNationalId_;
    // Filled anew for each line; kept across lines so that their room is reused.
    QVariantList values_;
    QString key_;
};

} // namespace

RecordLines::RecordLines(const QString &fileName) : lines_(fileName, kLongestRecordLine) {}

bool RecordLines::next(QString &line)
{
    try {
        while (lines_.next(line))
            if (isRecordLine(line))
                return true;
        return false;
    } catch (const LineTooLong &e) {
        throw InvalidInput(
            QStringLiteral("%1 is not a record file: its line %2 is longer than %3 characters, "
                           "and no record is that long.")
                .arg(QDir::toNativeSeparators(lines_.text().path()))
                .arg(e.line())
                .arg(QLocale(QLocale::English).toString(qint64(e.limit()))));
    }
}

ReadCount ImportFile(Tdm &dm, const QString &fileName, const QString &defName,
                     const QString &tableName, const QString &statusMsg, bool createTable,
                     Progress *progress)
{
    if (!isSafeTableName(tableName))
        throw InvalidInput(QStringLiteral("\"%1\" is not a table name.").arg(tableName));
    const StatusWhileReading status(progress, statusMsg);

    ReadCount count;
    RecordLines lines(fileName);
    QString line;
    if (!lines.next(line))
        return count;
    count.definition = definitionFor(defName, line, fileName);

    db::Transaction transaction(dm.db);
    if (createTable)
        CreateIOTable(dm, count.definition, false, false);
    const QStringList tableColumns = GetFieldList(dm, tableName);
    LineReader reader(fieldsOfTable(GetImportDef(count.definition), tableColumns), fileName);

    if (progress)
        progress->setMaximum(int(std::min<qint64>(lines.lineCount() - 1, INT_MAX)));
    Inserter inserter(dm, tableName);
    do {
        ++count.lines;
        if (reader.read(line, lines.lineNumber())
            && inserter.insert(reader.key(), reader.values(), [&] { return reader.columns(); }))
            ++count.inserted;
        else
            ++count.skipped;
        if (progress) {
            progress->setPosition(int(std::min<qint64>(lines.lineNumber() - 1, INT_MAX)));
            if ((count.lines & 255) == 1)
                progress->breathe();
        }
    } while (lines.next(line));
    transaction.commit();
    return count;
}

} // namespace qw::dif

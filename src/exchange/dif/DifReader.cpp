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
                it = statements_.emplace(key, dm_.db.prepare(
                         QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                             .arg(table_, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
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
        throw InvalidInput(QStringLiteral("%1 is not a record file: its line %2 is longer than %3 characters, "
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
    if (progress)
        progress->setStatus(statusMsg);
    struct ClearStatus {
        Progress *p;
        ~ClearStatus() { if (p) p->setStatus(QString()); }
    } clearStatus{progress};

    ReadCount count;
    RecordLines lines(fileName);
    QString line;
    if (!lines.next(line))
        return count;

    QString definition = defName;
    if (defName.startsWith(QLatin1String("IDIF"), Qt::CaseInsensitive)) {
        const QString type = line.left(3);
        if (!isRecordType(type))
            throw InvalidInput(QStringLiteral("%1 is not a record file: its first line does not "
                                              "begin with a record type.")
                                   .arg(QDir::toNativeSeparators(fileName)));
        definition += GetDIFInfo(type, int(line.size()));
    }
    count.definition = definition;

    db::Transaction transaction(dm.db);
    if (createTable)
        CreateIOTable(dm, definition, false, false);
    const QStringList tableColumns = GetFieldList(dm, tableName);
    const RecordDefinition def = GetImportDef(definition);

    // The definition rows this table uses, with the table's own spelling of the column.
    struct Used {
        FieldDef field;
        QString column;
        enum Source { Other, LocalBullID, BullID, CowID } source = Other;
    };
    QList<Used> used;
    bool hasBullId = false, hasNationalId = false;
    for (const FieldDef &f : def.fields)
        for (const QString &c : tableColumns)
            if (f.recordName.compare(c, Qt::CaseInsensitive) == 0) {
                Used u{f, c};
                if (c.compare(QLatin1String("LocalBullID"), Qt::CaseInsensitive) == 0)
                    u.source = Used::LocalBullID;
                else if (c.compare(QLatin1String("BullID"), Qt::CaseInsensitive) == 0)
                    u.source = Used::BullID;
                else if (c.compare(QLatin1String("CowID"), Qt::CaseInsensitive) == 0)
                    u.source = Used::CowID;
                used.append(u);
                break;
            }
    for (const QString &c : tableColumns) {
        hasBullId |= c.compare(QLatin1String("BullID"), Qt::CaseInsensitive) == 0;
        hasNationalId |= c.compare(QLatin1String("NationalID"), Qt::CaseInsensitive) == 0;
    }
    const auto columnNamed = [&](const char *name) {
        for (const QString &c : tableColumns)
            if (c.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return c;
        return QString::fromLatin1(name);
    };

    if (progress)
        progress->setMaximum(int(std::min<qint64>(lines.lineCount() - 1, INT_MAX)));
    Inserter inserter(dm, tableName);
    // The key of a line holds one character per column it fills: its place among the used rows
    // from 1, then the made-up BullID and NationalID after the last of those places.
    const auto usedSize = ushort(used.size());
    const QChar madeUpBullId(ushort(usedSize + 1));
    const QChar madeUpNationalId(ushort(usedSize + 2));
    // Filled anew for each line; kept across lines so that their room is reused.
    QVariantList values;
    QString key;
    const auto columnsOf = [&] {
        QStringList columns;
        for (QChar c : std::as_const(key))
            columns << (c == madeUpBullId       ? columnNamed("BullID")
                        : c == madeUpNationalId ? columnNamed("NationalID")
                                                : used.at(c.unicode() - 1).column);
        return columns;
    };
    do {
        ++count.lines;
        values.resize(0);
        key.resize(0);
        // The texts the made-up IDs are made from, as read.
        QString localBullText, bullText, cowText;
        bool hasBullText = false, hasCowText = false;
        bool wantBullId = false, wantBullNational = false, wantCowNational = false;
        bool skip = false;
        for (int i = 0; i < used.size(); ++i) {
            const Used &u = used.at(i);
            const QStringView text = fieldText(line, u.field);
            ReadValue value = decodeField(text, u.field);
            if (value.status == ReadValue::Ok) {
                key += QChar(ushort(i + 1));
                values << std::move(value.value);
                if (u.source == Used::LocalBullID)
                    localBullText = text.toString();
                else if (u.source == Used::BullID)
                    bullText = text.toString(), hasBullText = true;
                else if (u.source == Used::CowID)
                    cowText = text.toString(), hasCowText = true;
                continue;
            }
            if (value.status == ReadValue::NotANumber) {
                skip = true;
                break;
            }
            if (value.status != ReadValue::Empty)
                throw InvalidInput(QStringLiteral("Line %1 of %2: the %3 \"%4\" %5.")
                                       .arg(lines.lineNumber())
                                       .arg(QDir::toNativeSeparators(fileName), u.field.recordName,
                                            text.toString(), problemText(value.status)));
            if (u.field.process == QLatin1String("BullNaturalBullID"))
                wantBullId = true;
            else if (u.field.process == QLatin1String("BullNationalID"))
                wantBullNational = true;
            else if (u.field.process == QLatin1String("CowNationalID"))
                wantCowNational = true;
        }
        // The made-up IDs, in this order so that a BullID made here serves the NationalID.
        if (!skip && wantBullId && hasBullId) {
            const QString local = localBullText;
            QString digits = StrStripNonNumeric(local).right(6);
            while (digits.startsWith(QLatin1Char('0')))
                digits.remove(0, 1);
            if (local.isEmpty()) {
                skip = true;
            } else {
                key += madeUpBullId;
                values << digits;
                bullText = digits;
                hasBullText = true;
            }
        }
        if (!skip && wantBullNational && hasNationalId) {
            if (!hasBullText) {
                skip = true;
            } else {
                key += madeUpNationalId;
                values << madeUpId(bullText);
            }
        } else if (!skip && wantCowNational && hasNationalId) {
            if (!hasCowText) {
                skip = true;
            } else {
                key += madeUpNationalId;
                values << madeUpId(cowText);
            }
        }
        if (skip || values.isEmpty() || !inserter.insert(key, values, columnsOf))
            ++count.skipped;
        else
            ++count.inserted;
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

#include "exchange/dif/DifReader.h"

#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "exchange/dif/DifLine.h"
#include "exchange/dif/RecordDefinition.h"
#include "exchange/dif/WorkTables.h"
#include "platform/Progress.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <map>

namespace qw::dif {

namespace {

QStringList recordLines(const QString &fileName)
{
    QStringList lines;
    if (!QFileInfo(fileName).isFile() || !text::readLines(fileName, lines))
        throw InOutError(QStringLiteral("Cannot open file \"%1\".").arg(fileName));
    for (qsizetype n = 0; n < lines.size(); ++n)
        if (lines.at(n).size() > kLongestRecordLine)
            throw InvalidInput(QStringLiteral("%1 is not a record file: its line %2 is %3 characters "
                                              "long, and no record is longer than %4.")
                                   .arg(QDir::toNativeSeparators(fileName))
                                   .arg(n + 1)
                                   .arg(lines.at(n).size())
                                   .arg(kLongestRecordLine));
    RemoveShortStrings(lines, 3);
    return lines;
}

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
    const QStringList lines = recordLines(fileName);
    if (lines.isEmpty())
        return count;

    QString definition = defName;
    if (defName.startsWith(QLatin1String("IDIF"), Qt::CaseInsensitive)) {
        const QString type = lines.first().left(3);
        if (!isRecordType(type))
            throw InvalidInput(QStringLiteral("%1 is not a record file: its first line does not "
                                              "begin with a record type.")
                                   .arg(QDir::toNativeSeparators(fileName)));
        definition += GetDIFInfo(type, int(lines.first().size()));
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
        progress->setMaximum(int(lines.size()) - 1);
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
    for (int n = 0; n < lines.size(); ++n) {
        const QString &line = lines.at(n);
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
                                       .arg(n + 1)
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
            progress->setPosition(n);
            if ((n & 255) == 0)
                progress->breathe();
        }
    }
    transaction.commit();
    return count;
}

QStringList SplitDIF(const QString &fileName, const QString &outFolder, Progress *progress)
{
    if (progress) {
        progress->setStatus(QStringLiteral("Pre-Processing DIF File"));
        progress->setPosition(0);
    }
    QStringList lines = recordLines(fileName);
    lines.removeIf([](const QString &line) { return !isRecordType(line.left(3)); });
    std::stable_sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // Every group is in memory before anything on disk changes.
    QList<QPair<QString, QStringList>> groups;
    for (const QString &line : lines) {
        const QString type = line.left(3);
        if (groups.isEmpty() || groups.last().first.compare(type, Qt::CaseInsensitive) != 0)
            groups.append({type, {}});
        groups.last().second << line;
    }
    DeleteFilesByMask(QDir(outFolder).filePath(QStringLiteral("DIF.*")));
    QStringList written;
    for (const auto &[type, group] : groups) {
        const QString path = QDir(outFolder).filePath(QStringLiteral("DIF.") + type);
        QString why;
        const bool fits = std::all_of(group.begin(), group.end(), text::fitsWindows1252);
        if (!text::writeLines(path, group, fits ? text::Encoding::Windows1252 : text::Encoding::Utf8Bom, &why))
            throw InOutError(QStringLiteral("Cannot write %1: %2").arg(path, why));
        written << path;
    }
    return written;
}

void CleanPCF(const QString &fileName, const QString &difType)
{
    QStringList lines;
    if (!text::readLines(fileName, lines))
        throw InOutError(QStringLiteral("Cannot open file \"%1\".").arg(fileName));
    lines.removeIf([&](const QString &line) { return line.left(3) != difType; });
    if (lines.isEmpty()) {
        DeleteIfExists(fileName);
        return;
    }
    QString why;
    if (!text::writeLines(fileName, lines, text::Encoding::Windows1252, &why))
        throw InOutError(QStringLiteral("Cannot write %1: %2").arg(fileName, why));
}

} // namespace qw::dif

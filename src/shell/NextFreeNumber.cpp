#include "shell/NextFreeNumber.h"

#include "core/Common.h"
#include "core/Tdm.h"

#include <QSet>
#include <memory>

namespace qw {

namespace {

bool isBull(const QString &cowBull)
{
    return cowBull.compare(QLatin1String("Bull"), Qt::CaseInsensitive) == 0;
}

// Every number of the herd's cows or natural bulls, as text.
QSet<QString> numbersInUse(const QString &herdCode, bool bulls)
{
    std::unique_ptr<db::Dataset> query = dm->NewQuery();
    if (bulls)
        query->setSql(QStringLiteral("SELECT BullID AS Number FROM Bull WHERE ((Herdcode = %1) OR "
                                     "(Herdcode Is Null)) AND (Not IsNull(LocalBullID))")
                          .arg(QuoteSQL(herdCode)));
    else
        query->setSql(QStringLiteral("SELECT CowID AS Number FROM Cow WHERE Herdcode = %1")
                          .arg(QuoteSQL(herdCode)));
    query->open();
    QSet<QString> numbers;
    for (query->first(); !query->eof(); query->next())
        numbers.insert(query->asString(QStringLiteral("Number")).trimmed().toUpper());
    return numbers;
}

} // namespace

QString NextFreeNumber(const QString &herdCode, const QString &cowBull, const QString &lastId)
{
    const bool bulls = isBull(cowBull);
    QString start = lastId.trimmed();
    if (start.isEmpty()) {
        const QString column = bulls ? QStringLiteral("LastBullID") : QStringLiteral("LastCowID");
        std::unique_ptr<db::Dataset> herd = dm->NewQuery();
        herd->setSql(QStringLiteral("SELECT %1 FROM Herd WHERE HerdCode = %2")
                         .arg(column, QuoteSQL(herdCode)));
        herd->open();
        const QVariant last = herd->isEmpty() ? QVariant() : herd->value(0);
        // A herd that has numbered nothing yet holds 0, which is no number to start from.
        if (last.isNull() || last.toLongLong() <= 0)
            return {};
        start = QString::number(last.toLongLong());
    }

    // Bull numbers are text; comparing them as text would stop at "1000" when looking past
    // "100", so the numbers in use are looked up one by one instead.
    const QSet<QString> used = numbersInUse(herdCode, bulls);
    bool whole = false;
    qint64 number = start.toLongLong(&whole);
    if (!whole)
        return used.contains(start.toUpper()) ? QString() : start;
    while (used.contains(QString::number(number)))
        ++number;
    return QString::number(number);
}

QString CheckID(const QString &cowBull, const QString &lastId)
{
    if (!dm || !dm->qHerdList.isOpen() || dm->qHerdList.currentRow() < 0)
        return {};
    return NextFreeNumber(dm->qHerdList.asString(QStringLiteral("HerdCode")), cowBull, lastId);
}

} // namespace qw

#include "animals/bulls/BullSearch.h"

#include "core/Common.h"

namespace qw {

const QStringList &BullSearch::searchInEntries()
{
    static const QStringList entries{QStringLiteral("Common Name, Bull ID & Name"),
                                     QStringLiteral("Common Name"),
                                     QStringLiteral("Bull ID"),
                                     QStringLiteral("Name"),
                                     QStringLiteral("National ID"),
                                     QStringLiteral("Primary ID"),
                                     QStringLiteral("Herdbook")};
    return entries;
}

namespace {

// The columns whose texts, joined by blanks, make the searched text of an entry.
QStringList columnsOf(int searchIn)
{
    switch (searchIn) {
    case 1: return {QStringLiteral("Bull.CommonName1"), QStringLiteral("Bull.CommonName2")};
    case 2: return {QStringLiteral("Bull.BullID")};
    case 3: return {QStringLiteral("Bull.Name")};
    case 4: return {QStringLiteral("Bull.NationalID")};
    case 5: return {QStringLiteral("Bull.PrimaryID")};
    case 6: return {QStringLiteral("Bull.Herdbook")};
    default:
        return {QStringLiteral("Bull.CommonName1"), QStringLiteral("Bull.CommonName2"),
                QStringLiteral("Bull.BullID"), QStringLiteral("Bull.Name")};
    }
}

} // namespace

QString BullSearch::expression(int searchIn)
{
    // "&" joins an empty column as an empty text, as the common names' IIf(... Is Not Null ...)
    // would.
    return columnsOf(searchIn).join(QStringLiteral(" & ' ' & "));
}

QStringList BullSearch::wordConditions(int searchIn, const QString &searchText)
{
    QStringList conditions;
    if (searchText.isEmpty())
        return conditions;
    const QStringList columns = columnsOf(searchIn);
    for (const QString &word : searchText.split(QLatin1Char(' '))) {
        const QString pattern = QuoteSQL(QLatin1Char('%') + word + QLatin1Char('%'));
        if (word.isEmpty()) {
            // Matches wherever the expression is not Null: every bull for the joined columns,
            // the bulls that have the value for a single one.
            conditions << QStringLiteral("((%1) LIKE %2)").arg(expression(searchIn), pattern);
            continue;
        }
        // A word holds no blank, so it occurs in the columns joined by blanks exactly when it
        // occurs in one of them: each column is matched on its own, which spares building the
        // joined text for every bull at every keystroke.
        QStringList anyColumn;
        for (const QString &column : columns)
            anyColumn << column + QStringLiteral(" LIKE ") + pattern;
        conditions << QLatin1Char('(') + anyColumn.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return conditions;
}

QString BullSearch::statement() const
{
    QString sql =
        kind == Kind::Artificial
            ? QStringLiteral("SELECT * FROM Bull WHERE (LocalBullID Is Null)")
            : QStringLiteral(
                  "SELECT * FROM Bull WHERE (LocalBullID Is Not Null) AND ((Herdcode= %1) "
                  "Or (Herdcode Is Null))")
                  .arg(QuoteSQL(currentHerd));
    for (const QString &condition : wordConditions(searchIn, searchText))
        sql += QStringLiteral(" AND ") + condition;
    if (!breed.isEmpty())
        sql += QStringLiteral(" AND (Breed = %1)").arg(QuoteSQL(breed));
    return sql + QStringLiteral(" ORDER BY ") + expression(searchIn);
}

bool BullSearch::opensList() const
{
    return kind == Kind::Natural || !searchText.isEmpty();
}

} // namespace qw

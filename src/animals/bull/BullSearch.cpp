/*
 * Turns the choices of a bull search into one SELECT on the Bull table. The kind of bull fixes the
 * first WHERE condition, each word of the search text adds a LIKE on the chosen expression, and a
 * breed adds an equality. The chosen position in the entry list selects that expression, which
 * also orders the result.
 */
#include "animals/bull/BullSearch.h"

#include "core/Common.h"

namespace qw {

// The order is a contract with expression(), whose case numbers are positions in this list: 2 is
// "Bull ID" there and here. A new entry needs its case at the same position.
const QStringList &BullSearch::searchInEntries()
{
    static const QStringList entries{
        QStringLiteral("Common Name, Bull ID & Name"), QStringLiteral("Common Name"),
        QStringLiteral("Bull ID"),                     QStringLiteral("Name"),
        QStringLiteral("National ID"),                 QStringLiteral("Primary ID"),
        QStringLiteral("Herdbook")};
    return entries;
}

QString BullSearch::expression(int searchIn)
{
    // In Jet a + with a Null operand gives Null, so a missing common name is replaced by an empty
    // text.
    const QString commonNames = QStringLiteral(
        "IIf(Bull.CommonName1 Is Not Null,Bull.CommonName1,'')+' '+"
        "IIf(Bull.CommonName2 Is Not Null,Bull.CommonName2,'')");
    switch (searchIn) {
    case 1: return commonNames;
    case 2: return QStringLiteral("Bull.BullID");
    case 3: return QStringLiteral("Bull.Name");
    case 4: return QStringLiteral("Bull.NationalID");
    case 5: return QStringLiteral("Bull.PrimaryID");
    case 6: return QStringLiteral("Bull.Herdbook");
    // Position 0 lands here, and so does a number outside the list.
    default: return commonNames + QStringLiteral("+' '+Bull.BullID+' '+Bull.Name");
    }
}

QString BullSearch::statement() const
{
    // Both forms end inside a WHERE clause, so every later condition can simply be added with AND.
    QString sql = kind == Kind::Artificial
        ? QStringLiteral("SELECT * FROM Bull WHERE (LocalBullID Is Null)")
        : QStringLiteral("SELECT * FROM Bull WHERE (LocalBullID Is Not Null) AND ((Herdcode= %1) "
                         "Or (Herdcode Is Null))")
              .arg(QuoteSQL(currentHerd));
    const QString searched = expression(searchIn);
    // The words may stand in any order: "red king" gives LIKE '%red%' AND LIKE '%king%'.
    if (!searchText.isEmpty()) {
        // Consecutive blanks give empty words, which match anything.
        for (const QString &word : searchText.split(QLatin1Char(' ')))
            sql += QStringLiteral(" AND (%1 LIKE %2)")
                       .arg(searched, QuoteSQL(QLatin1Char('%') + word + QLatin1Char('%')));
    }
    if (!breed.isEmpty())
        sql += QStringLiteral(" AND (Breed = %1)").arg(QuoteSQL(breed));
    return sql + QStringLiteral(" ORDER BY ") + searched;
}

// A breed alone does not open the artificial list; it needs some search text.
bool BullSearch::opensList() const
{
    return kind == Kind::Natural || !searchText.isEmpty();
}

} // namespace qw

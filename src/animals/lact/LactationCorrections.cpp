/*
 * Moves a lactation with its test days to another cow of the herd, or deletes both, finding the
 * rows by national ID and calving date. A move asks for the cow, turns her Cow ID into a national
 * ID and looks for clashes with what she already has; each refusal returns before anything is
 * written. Only then are both tables updated inside one AtomicAction, which a deletion also uses
 * once it is confirmed.
 */
#include "animals/lact/LactationCorrections.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "platform/Prompter.h"

namespace qw {

namespace {

// The national ID of the herd's cow with that Cow ID; empty when there is none.
QString cowOfHerd(const QString &herd, qint64 cowId)
{
    auto query = dm->NewQuery();
    // The Cow ID is looked up within the herd, while the lactation and test day rows carry the
    // NationalID, so the typed number has to be translated first.
    query->setSql(
        QStringLiteral("SELECT NationalID FROM Cow WHERE CowID = :CowID AND HerdCode = :HerdCode"));
    query->setParam(QStringLiteral("CowID"), cowId);
    query->setParam(QStringLiteral("HerdCode"), herd);
    query->open();
    return query->isEmpty() ? QString() : query->asString(QStringLiteral("NationalID"));
}

// A test day of the target that falls on a date of the moved lactation's tests.
QDate clashingTestDate(const QString &target, const LactationRef &lactation)
{
    auto query = dm->NewQuery();
    // T stands for the target's test days in whatever lactation, M for the ones being moved. If
    // both cows were tested on 3 March, the rows pair on that date and it is returned; without a
    // pair the result is an invalid QDate, which the caller reads as no clash.
    query->setSql(QStringLiteral(
        "SELECT T.TestDate FROM TestDay AS T, TestDay AS M WHERE T.NationalID = :Target "
        "AND M.NationalID = :Source AND M.CalvingDate = :Calving AND T.TestDate = M.TestDate"));
    query->setParam(QStringLiteral("Target"), target);
    query->setParam(QStringLiteral("Source"), lactation.nationalId);
    query->setParam(QStringLiteral("Calving"), toSerial(lactation.calvingDate));
    query->open();
    return query->isEmpty() ? QDate() : query->asDate(QStringLiteral("TestDate"));
}

} // namespace

bool MoveLactation(const QString &herd, const LactationRef &lactation)
{
    const QString current = QString::number(lactation.cowId);
    const std::optional<QString> answer = prompter().inputText(
        QStringLiteral("Move Lactation Data"), QStringLiteral("Enter Cow ID to move to"), current);
    // The box opens with the current ID, so accepting it unchanged ends here just as Cancel does.
    if (!answer || answer->trimmed() == current)
        return false;
    bool whole = false;
    const qint64 targetId = answer->trimmed().toLongLong(&whole);
    if (!whole) {
        prompter().warning(QStringLiteral("Cow ID must be a whole number."));
        return false;
    }
    const QString target = cowOfHerd(herd, targetId);
    if (target.isEmpty()) {
        prompter().information(QStringLiteral("Cow does not exist."));
        return false;
    }
    const QVariant calving = toSerial(lactation.calvingDate);
    // Rows are picked by cow and calving date alone, so after a move two lactations with the same
    // pair could not be told apart.
    if (dm->GetRecordCount(QStringLiteral("SELECT NationalID FROM Lactation WHERE NationalID = ")
                           + QuoteSQL(target) + QStringLiteral(" AND CalvingDate = ")
                           + SQLDate(lactation.calvingDate))
        > 0) {
        prompter().warning(QStringLiteral("Cow %1 already has a lactation beginning %2.")
                               .arg(targetId)
                               .arg(LocalDateStr(lactation.calvingDate)));
        return false;
    }
    const QDate clash = clashingTestDate(target, lactation);
    if (clash.isValid()) {
        prompter().warning(QStringLiteral("Cow %1 already has a herd test on %2.")
                               .arg(targetId)
                               .arg(LocalDateStr(clash)));
        return false;
    }
    AtomicAction action;
    // Both tables hold the national ID beside the calving date; changing only one would part the
    // lactation from its test days.
    for (const char *table : {"Lactation", "TestDay"})
        dm->RunSQLParams(QStringLiteral("UPDATE %1 SET NationalID = ? WHERE NationalID = ? "
                                        "AND CalvingDate = ?")
                             .arg(QString::fromLatin1(table)),
                         {target, lactation.nationalId, calving});
    action.commit();
    return true;
}

bool DeleteLactation(const LactationRef &lactation)
{
    if (prompter().yesNo(Risk::Destructive, QStringLiteral("Delete lactation beginning ")
                                                + LocalDateStr(lactation.calvingDate)
                                                + QStringLiteral(" for cow ")
                                                + QString::number(lactation.cowId)
                                                + QStringLiteral("\r\rAre you sure?"))
        != Prompter::Answer::Yes)
        return false;
    AtomicAction action;
    // Test days go first, so none stands without its lactation between the two statements.
    for (const char *table : {"TestDay", "Lactation"})
        dm->RunSQLParams(QStringLiteral("DELETE FROM %1 WHERE NationalID = ? AND CalvingDate = ?")
                             .arg(QString::fromLatin1(table)),
                         {lactation.nationalId, toSerial(lactation.calvingDate)});
    action.commit();
    return true;
}

} // namespace qw

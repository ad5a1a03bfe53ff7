#include "support/DestructiveQuestions.h"

#include <QList>
#include <QRegularExpression>

namespace qw::test {
namespace {

// Each question whose Yes deletes or overwrites, or leaves a born calf unrecorded, as a pattern of
// its text. Their boxes start on No (or Cancel), so that a stray Enter keeps the farm's records. A
// new question of that kind goes here; a question that only goes on with a harmless step
// (continue an import, add a cow the centre sent, back up now) does not.
const char *const kDestructive[] = {
    // cows and their records
    R"(Are You Sure You Wish To Delete This Cow\?)",
    R"(^Are You Sure You Wish To Clear This Image\?$)",
    R"(^\*\*\* WARNING \*\*\*\r\r.*\r\rOnly Use This Feature If Directed To By Quillowen Support Staff)",
    R"(^Are you sure you wish to delete the selected weight\?$)",
    R"(^Are you sure you wish to clear this cows workabilities)",
    R"(^Delete lactation beginning )",
    R"(^Delete Test Day Average For )",
    R"(^Are you sure you wish to delete the group\r\r)",
    // bulls, the team, semen and preferred sires
    R"(^Are You Sure You Wish To Delete This Natural Bull\?)",
    R"(Do you wish to remove this bull\?$)",
    R"(^Delete .* And Semen Receipts From Team\r\rAre You Sure\?$)",
    R"(^Are You Sure You Wish To Remove All Currently Unused Bulls\?$)",
    R"(^Delete Preferred Sires For Cow )",
    R"(^\*\*\* WARNING \*\*\*\r\rThis Will Remove All Preferred Sires)",
    R"(\r\rIs this the correct (bull|drug)\?$)",
    // events, drugs, the diary and the event reports
    R"(^Delete : )",
    R"(^Are you sure you wish to change the Sire details for Calf )",
    R"(^You have selected a live calf but have not allocated an ID\r\r)",
    R"(^Delete .*\r\r And all recorded purchases\.)",
    R"(^Delete purchse of )",
    R"(^Delete Entry\.\r\rAre You Sure\?$)",
    R"(^Are you sure you wish to delete the report\r\r)",
    // the reference lists, receipts, prices and the address book ("Are You Sure?" alone is
    // always a deletion)
    R"(^Are You Sure\?$)",
    R"(^Are you sure you wish to DELETE Staff ID : )",
    R"(^Are you sure you wish to DELETE herd)",
    R"(^Cows are listed with this (User Status|Vet Check)\.\r\rAre you sure your wish to remove)",
    R"(^Delete Vet Check : )",
    R"(^Are you sure you wish to delete the row )",
    R"(^Are you sure you wish to delete selected stud\?$)",
    // whole-farm work
    R"(^\*\*\* Warning \*\*\*\r\rDo not use this function unless instructed)",
    R"(^This feature clears all of the data in Quillowen and imports data from )",
    R"(Importing Dams and Grand Dams from herds you own may cause data loss)",
    R"(^All data for the selected cows will now be deleted\.)",
    R"(This will replace your damaged Quillowen database with a backup copy)",
    R"(^Replace the farm with )",
};

const QList<QRegularExpression> &patterns()
{
    static const QList<QRegularExpression> list = [] {
        QList<QRegularExpression> made;
        for (const char *p : kDestructive)
            made.append(QRegularExpression(QString::fromUtf8(p),
                                           QRegularExpression::DotMatchesEverythingOption));
        return made;
    }();
    return list;
}

} // namespace

Risk expectedRisk(const QString &question)
{
    for (const QRegularExpression &p : patterns())
        if (p.match(question).hasMatch())
            return Risk::Destructive;
    return Risk::Harmless;
}

} // namespace qw::test

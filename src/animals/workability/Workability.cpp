/*
 * Finds the young cows still without scores, fills the scoring form and writes its result to table
 * Workability. One statement builder serves both the list on screen and the printed report, so the
 * two select cows by the same conditions. A form comes from a row of the due list or from a cow's
 * details, is edited elsewhere and goes to SaveWorkability. The due list asks for cows without a
 * Workability row, so a saved cow drops out when the list is next built and a cleared one can
 * return.
 */
#include "animals/workability/Workability.h"

#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Tdm.h"
#include "core/settings/NumericSettings.h"
#include "platform/Prompter.h"
#include "shell/ListReport.h"

namespace qw {

int WorkabilityDaysSetting()
{
    return SettingNumber(QStringLiteral("Settings"), QStringLiteral("WorkabilityDays"));
}

const QStringList &WorkabilityPromptCaptions()
{
    static const QStringList captions = {
        QStringLiteral("Never"), QStringLiteral("30 Days After Calving"),
        QStringLiteral("60 Days After Calving"), QStringLiteral("90 Days After Calving")};
    return captions;
}

namespace {
// Runs parallel to the captions above: position 2 is "60" here and "60 Days After Calving" there.
// A new choice has to go into both lists at the same position.
const QStringList kPromptSettings = {QStringLiteral("0"), QStringLiteral("30"),
                                     QStringLiteral("60"), QStringLiteral("90")};
}

int WorkabilityPromptIndex(const QString &setting)
{
    // The match is on the exact text, so "30" gives 1 while "030" or "45" gives -1.
    return int(kPromptSettings.indexOf(setting));
}

QString WorkabilityPromptSetting(int index)
{
    // An index outside 0 to 3, such as the -1 of a setting that was not found, gives an empty
    // string.
    return index >= 0 && index < kPromptSettings.size() ? kPromptSettings.at(index) : QString();
}

QStringList WorkabilityDueLines(bool forPrinting)
{
    // Each entry is one clause of the statement, which lets INTO be slipped in between the column
    // list and FROM.
    QStringList lines{QStringLiteral(
        "SELECT Cow.NationalID, Cow.CowID, Cow.Name, Cow.DateOfBirth, Cow.Breed, Cow.CalvingDate, "
        "Cow.LactationNo, Cow.HerdCode, Cow.SireBullID, Cow.DamCowID, Cow.Status")};
    if (forPrinting)
        lines << QStringLiteral("INTO Report");
    // The left join with the Is Null test keeps cows that have no score row; the inner join drops
    // cows whose sire is not in Bull. A null calving date, lactation or status fails its test and
    // leaves the cow out. With a setting of 60 she must have calved more than 60 days ago; a
    // setting of 0 does not empty the list, it takes every calving date before now.
    lines << QStringLiteral("FROM (Cow LEFT JOIN Workability ON Cow.NationalID = "
                            "Workability.NationalID) INNER JOIN Bull ON Cow.SireNationalID = "
                            "Bull.NationalID")
          << QStringLiteral(
                 "WHERE ((Cow.DateOfBirth>Now()-1460) AND (Cow.CalvingDate < Now() - %1) "
                 "AND (Workability.NationalID Is Null) AND ((Cow.LactationNo = 0) Or "
                 "(Cow.LactationNo = 1)) AND (Cow.Status Not In ('Sold','Dead')) AND "
                 "(Bull.LocalBullID Is Null))")
                 .arg(WorkabilityDaysSetting());
    if (forPrinting)
        lines << QStringLiteral("ORDER BY Cow.CowID");
    return lines;
}

WorkabilityCollection::WorkabilityCollection(Tdm &data)
    : qWorkability(&data.db, QStringLiteral("qWorkability"))
{
}

void WorkabilityCollection::DisplayWorkabilityReport()
{
    // Closing first lets the same dataset be given its statement again, so a further call
    // refreshes the list.
    qWorkability.close();
    qWorkability.setSql(WorkabilityDueLines(false));
    // The statement for the screen has no ORDER BY, so the order comes from this index.
    qWorkability.setIndexFieldNames(QStringLiteral("CowID:A"));
    qWorkability.open();
}

bool WorkabilityCollection::FillReport()
{
    // Runs the selection afresh instead of copying qWorkability, so the report shows the cows due
    // at the time of printing.
    return ListReport(QStringLiteral("Reports"), QStringLiteral("rptWorkability"))
        .fillReport(WorkabilityDueLines(true));
}

const QStringList &LikabilityItems()
{
    // The entries must stay in the order A to E, because ScoreIndex gives a letter's position: "C"
    // is 2, the third entry. The same holds for the two lists below.
    static const QStringList items = {
        QStringLiteral("A : Very Definitely"), QStringLiteral("B : Definitely"),
        QStringLiteral("C : Probably"), QStringLiteral("D : Probably Not"),
        QStringLiteral("E : Definitely Not")};
    return items;
}

const QStringList &TemperamentItems()
{
    static const QStringList items = {QStringLiteral("A : Placid"), QStringLiteral("B : Quiet"),
                                      QStringLiteral("C : Average"), QStringLiteral("D : Nervous"),
                                      QStringLiteral("E : Very Nervous")};
    return items;
}

const QStringList &MilkingSpeedItems()
{
    static const QStringList items = {QStringLiteral("A : Very Fast"), QStringLiteral("B : Fast"),
                                      QStringLiteral("C : Average"), QStringLiteral("D : Slow"),
                                      QStringLiteral("E : Very Slow")};
    return items;
}

int ScoreIndex(const QString &letter)
{
    // Blanks and case are forgiven: " b " becomes "B" and gives 1. A whole entry such as "B :
    // Quiet" is longer than one letter and gives -1.
    const QString l = letter.trimmed().toUpper();
    if (l.size() != 1 || l.at(0) < QLatin1Char('A') || l.at(0) > QLatin1Char('E'))
        return -1;
    return l.at(0).unicode() - 'A';
}

WorkabilityForm NewWorkabilityForm(const db::Dataset &dueList)
{
    WorkabilityForm form;
    form.cowId = dueList.asString(QStringLiteral("CowID"));
    form.name = dueList.asString(QStringLiteral("Name"));
    form.nationalId = dueList.asString(QStringLiteral("NationalID"));
    // A null date becomes empty text, which SaveWorkability turns back into null.
    form.calvingDate = dueList.isNull(QStringLiteral("CalvingDate"))
                           ? QString()
                           : LocalDateStr(dueList.asDate(QStringLiteral("CalvingDate")));
    form.lactationNo = dueList.asString(QStringLiteral("LactationNo"));
    form.likability = form.temperament = form.milkingSpeed = QStringLiteral("C");
    return form;
}

WorkabilityForm CowWorkabilityForm(const QString &nationalId, const QString &cowId,
                                   const QString &name, const QDate &calvingDate,
                                   const QString &lactationNo)
{
    WorkabilityForm form;
    form.nationalId = nationalId;
    form.cowId = cowId;
    form.name = name;
    form.calvingDate = calvingDate.isValid() ? LocalDateStr(calvingDate) : QString();
    form.lactationNo = lactationNo;
    auto q = dm->NewQuery();
    q->setSql(QStringLiteral("SELECT * FROM Workability WHERE NationalID = ")
              + QuoteSQL(nationalId));
    q->open();
    // A cow with a row is edited whatever her scores add up to (A, A and a blank add up below
    // nothing): adding would show C for each and overwrite what is stored.
    if (q->isEmpty()) {
        form.likability = form.temperament = form.milkingSpeed = QStringLiteral("C");
    } else {
        // Stored letters are taken over as they are. A blank one stays blank, and SaveWorkability
        // refuses the form until it is filled.
        form.likability = q->asString(QStringLiteral("Likability"));
        form.temperament = q->asString(QStringLiteral("Temperament"));
        form.milkingSpeed = q->asString(QStringLiteral("MilkingSpeed"));
        form.caption = QStringLiteral("Edit Workabilities");
        form.oldKey = nationalId;
    }
    return form;
}

ScoreBox SaveWorkability(const WorkabilityForm &form)
{
    // The order here is the order of checking: with two scores missing, the first one's message
    // comes and its box is returned. A letter outside A to E is refused just like a blank.
    const struct {
        const QString &letter;
        ScoreBox box;
        const char *message;
    } scores[] = {
        {form.likability, ScoreBox::Likability, "Likability can not be left blank."},
        {form.temperament, ScoreBox::Temperament, "Temperament can not be left blank."},
        {form.milkingSpeed, ScoreBox::MilkingSpeed, "Milking Speed can not be left blank."}};
    for (const auto &s : scores)
        if (ScoreIndex(s.letter) < 0) {
            prompter().information(QLatin1String(s.message));
            return s.box;
        }

    const QDateTime calved = parseLocalDateTime(form.calvingDate);
    const QVariant calvingDate = calved.isValid() ? QVariant(toSerial(calved.date())) : QVariant();
    bool isNumber = false;
    // " 1 " is stored as 1; empty text or "1a" is stored as null.
    const int lactation = form.lactationNo.trimmed().toInt(&isNumber);
    const QVariant lactationNo = isNumber ? QVariant(lactation) : QVariant();
    const QString l = form.likability.trimmed().toUpper();
    const QString t = form.temperament.trimmed().toUpper();
    const QString m = form.milkingSpeed.trimmed().toUpper();

    // The row check and the write share one action, and the commit comes last, so an exception in
    // between skips it.
    AtomicAction action;
    // The table decides between update and insert, not the form's mode, so a cow who got a row
    // while the form was open is updated and not added twice.
    const bool hasRow = dm->GetRecordCount(QStringLiteral("SELECT NationalID FROM Workability "
                                                          "WHERE NationalID = ")
                                           + QuoteSQL(form.nationalId))
                        > 0;
    if (hasRow)
        dm->RunSQLParams(QStringLiteral("UPDATE Workability SET CalvingDate = ?, LactationNo = ?, "
                                        "Likability = ?, Temperament = ?, MilkingSpeed = ?, "
                                        "Altered = Now() WHERE NationalID = ?"),
                         {calvingDate, lactationNo, l, t, m, form.nationalId});
    else
        dm->RunSQLParams(QStringLiteral("INSERT INTO Workability (NationalID, CalvingDate, "
                                        "LactationNo, Likability, Temperament, MilkingSpeed, "
                                        "Altered) VALUES (?, ?, ?, ?, ?, ?, Now())"),
                         {form.nationalId, calvingDate, lactationNo, l, t, m});
    action.commit();
    return ScoreBox::None;
}

bool ClearWorkability(const QString &nationalId)
{
    // The question comes before the action is opened, so none is held open while the user thinks.
    if (prompter().yesNo(Risk::Destructive,
                         QStringLiteral("Are you sure you wish to clear this cows workabilities?."))
        != Prompter::Answer::Yes)
        return false;
    AtomicAction action;
    // A cow without a row passes through here unchanged, and the result is still true.
    dm->RunSQLParams(QStringLiteral("DELETE * FROM Workability WHERE NationalID = ?"),
                     {nationalId});
    action.commit();
    return true;
}

} // namespace qw

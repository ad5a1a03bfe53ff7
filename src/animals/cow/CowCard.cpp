/*
 * Carries out the cow card's actions on the cow at the current row of the host's dataset, and
 * works out its picture placement, file filter and score bars. An action that can be refused asks
 * and checks first, then writes by national ID inside an AtomicAction and commits. After that the
 * host's dataset is usually refreshed or reopened, since it does not see the write by itself. Both
 * identifiers are read from the current row, so a method that must find the cow again takes her
 * number before that step.
 */
#include "animals/cow/CowCard.h"

#include "animals/cow/CowPorts.h"
#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/transactions/Transactions.h"
#include "platform/Prompter.h"
#include "shell/NextFreeNumber.h"

#include "core/Errors.h"
#include "core/KeyRenames.h"

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

// Only leaves a flag in the settings; no group is recalculated here. SetUserStatus,
// ClearUserStatus and DeleteCow set it.
void recalcGroups()
{
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), QStringLiteral("Y"));
}

// Anything other than an explicit Yes counts as a refusal.
bool yes(Risk risk, const QString &question)
{
    return prompter().yesNo(risk, question) == Prompter::Answer::Yes;
}

// Carries a new national ID into every table that refers to the cow; the callers have made sure
// no other cow holds it, so a refusal means another action took it meanwhile.
void renameNationalId(const QString &oldId, const QString &newId)
{
    // A refusal becomes an exception so that control leaves the caller before its commit.
    if (!ChangeCowNationalID(*dm, oldId, newId))
        throw EMistakeByUser(
            QStringLiteral("National ID %1 is already used by another cow; nothing was changed.")
                .arg(newId));
}

} // namespace

CowCard::CowCard(CowHost &host) : host_(host) {}

const QStringList &CowCard::statusWords()
{
    // ChangeStatus accepts these words alone and stores them in this spelling.
    static const QStringList words{QStringLiteral("Calf"),   QStringLiteral("Yearling"),
                                   QStringLiteral("Heifer"), QStringLiteral("In Milk"),
                                   QStringLiteral("Dry"),    QStringLiteral("Sold"),
                                   QStringLiteral("Dead")};
    return words;
}

// Fits the picture into the panel less 5 pixels each way, keeping its proportions, and centres it.
// A 400 x 100 picture in a 205 x 105 panel has ratios 1 for height and 0.5 for width; the smaller
// one wins, giving 200 x 50 at left 2, top 27.
QRect CowCard::ScaleImage(const QSize &panelSize, const QSize &pictureSize)
{
    // A picture without width or height would divide by zero below; it gets an empty rectangle.
    if (pictureSize.isEmpty())
        return {};
    // Held as doubles so that the ratios keep their fractions; integer division would turn every
    // reduction into 0.
    const double w = panelSize.width(), h = panelSize.height();
    const double ratioH = (h - 5) / pictureSize.height();
    const double ratioW = (w - 5) / pictureSize.width();
    int width, height;
    // Width is the tighter side, so it fills the panel and height follows. Equal ratios take the
    // other branch.
    if (ratioH > ratioW) {
        height = static_cast<int>(std::trunc(ratioW * pictureSize.height()));
        width = static_cast<int>(w - 5);
    } else {
        width = static_cast<int>(std::trunc(ratioH * pictureSize.width()));
        height = static_cast<int>(h - 5);
    }
    // Dividing by 2.0 keeps the half pixel of an odd size until the final truncation.
    const int left = static_cast<int>(std::trunc((w - 5) / 2 + 2 - width / 2.0));
    const int top = static_cast<int>(std::trunc((h - 5) / 2 + 2 - height / 2.0));
    return {left, top, width, height};
}

// Builds a Qt file dialog filter from the formats that can be read: one entry for all patterns
// together, then one for each extension. With png and jpeg readable, the first entry covers *.png,
// *.jpg and *.jpeg, and three single entries follow.
QString CowCard::PictureFilter(const QList<QByteArray> &readableFormats)
{
    struct Kind {
        const char *caption;
        const char *extension;
        const char *format;
    };
    // Extension and format are separate because two extensions can share a format: jpg and jpeg
    // both depend on "jpeg", tif and tiff on "tiff". The format text must match the reader's name
    // exactly, including case.
    static const Kind kinds[] = {{"GIF Image", "gif", "gif"},
                                 {"Portable Network Graphics", "png", "png"},
                                 {"JPEG Image File", "jpg", "jpeg"},
                                 {"JPEG Image File", "jpeg", "jpeg"},
                                 {"Bitmaps", "bmp", "bmp"},
                                 {"TIFF Images", "tif", "tiff"},
                                 {"TIFF Images", "tiff", "tiff"},
                                 {"Icons", "ico", "ico"},
                                 {"Enhanced Metafiles", "emf", "emf"},
                                 {"Metafiles", "wmf", "wmf"}};
    QStringList all, entries;
    for (const Kind &k : kinds) {
        if (!readableFormats.contains(QByteArray(k.format)))
            continue;
        const QString pattern = QStringLiteral("*.") + QLatin1String(k.extension);
        all << pattern;
        entries << QStringLiteral("%1 (%2)").arg(QLatin1String(k.caption), pattern);
    }
    // Qt expects spaces between the patterns of one entry and two semicolons between entries.
    return (QStringList{QStringLiteral("All (%1)").arg(all.join(QLatin1Char(' ')))} + entries)
        .join(QStringLiteral(";;"));
}

int CowCard::ClassBar(const QVariant &score)
{
    // A trait without a score draws the same empty bar as a score of 0.
    if (score.isNull() || !score.isValid())
        return 0;
    // The fraction is cut off before the limits apply: 7.9 gives 7, 12 gives 9 and -3 gives 0.
    return std::clamp(static_cast<int>(score.toDouble()), 0, 9);
}

QString CowCard::nationalId() const
{
    return host_.Cows().asString(QStringLiteral("NationalID"));
}

QString CowCard::cowId() const
{
    return host_.Cows().asString(QStringLiteral("CowID"));
}

// Searches within the current herd, because the same cow number may occur in another one.
void CowCard::relocate(const QString &id)
{
    host_.LocateCow(host_.CurrentHerd(), QStringLiteral("CowID"), id);
}

bool CowCard::MoveToHerd(const QString &herdCode)
{
    const QString id = nationalId();
    const QString number = cowId();
    // The cow's own row is left out, so choosing the herd she is already in is not taken for a
    // clash. All three values go in with one arg call, so a percent sign inside a herd code is not
    // read as a place marker.
    if (dm->GetRecordCount(
            QStringLiteral("SELECT * FROM Cow WHERE (Herdcode = %1) AND (CowID = %2) "
                           "AND (NationalID <> %3)")
                .arg(QuoteSQL(herdCode), QString::number(number.toLongLong()), QuoteSQL(id)))
        > 0) {
        prompter().warning(QStringLiteral("Can not transfer cow %1\r\rA cow with the same number "
                                          "already exists in selected herd.")
                               .arg(number));
        return false;
    }
    AtomicAction action;
    dm->RunSQLParams(QStringLiteral("UPDATE Cow SET Herdcode = ? WHERE NationalID = ?"),
                     {herdCode, id});
    action.commit();
    // The moved cow is not looked for again. The list is reopened and the host is placed on
    // whichever cow now comes first; an empty list has no number to look up.
    db::Dataset &cows = host_.Cows();
    cows.close();
    cows.open();
    cows.first();
    if (!cows.isEmpty())
        relocate(cowId());
    host_.ShowGroupCount();
    return true;
}

void CowCard::SetUserStatus(const QString &userStatus)
{
    // Taken before the refresh, which may leave the dataset on another row.
    const QString number = cowId();
    AtomicAction action;
    dm->RunSQLParams(QStringLiteral("UPDATE Cow SET UserStatus = ? WHERE NationalID = ?"),
                     {userStatus, nationalId()});
    action.commit();
    recalcGroups();
    host_.Cows().refresh();
    relocate(number);
}

void CowCard::ClearUserStatus()
{
    recalcGroups();
    AtomicAction action;
    // Stores Null, whereas SetUserStatus stores the text it is given, even an empty one.
    dm->RunSQLParams(QStringLiteral("UPDATE Cow SET UserStatus = Null WHERE NationalID = ?"),
                     {nationalId()});
    action.commit();
    host_.Cows().refresh();
}

// Returns false, with nothing written, when the user declines either question or when the cow has
// recorded offspring. The questions come first, so the offspring checks run only after she has
// been confirmed for deletion.
bool CowCard::DeleteCow()
{
    const db::Dataset &cows = host_.Cows();
    const QString id = nationalId();
    if (!yes(Risk::Destructive,
             QStringLiteral("Are You Sure You Wish To Delete This Cow?\r\r%1 - %2")
                 .arg(cowId(), cows.asString(QStringLiteral("Name")))))
        return false;
    const QString quoted = QuoteSQL(id);
    // The second question appears only when lactations are recorded for her.
    if (dm->GetRecordCount(QStringLiteral("SELECT * FROM Lactation WHERE NationalID = ") + quoted)
            > 0
        && !yes(
            Risk::Destructive,
            QStringLiteral(
                "This Cow Has Lactation Information Recorded At Your Herd Test Centre!\r\rIf You "
                "Continue And Delete Her Your Herd Test Centre Must Also Be Notified To Delete Her\r"
                "As This May Cause Lactations To Be Recorded Against The Wrong Cow\r\rAre You Sure "
                "You Wish To Delete This Cow?")))
        return false;
    // Daughters, and sons in the Bull table below, refer to her through DamNationalID; deleting
    // her would leave them naming a dam that is gone.
    if (dm->GetRecordCount(QStringLiteral("SELECT * FROM Cow WHERE DamNationalID = ") + quoted)
        > 0) {
        prompter().warning(
            QStringLiteral("This Cow Has Daughters Recorded And Can Not Be Deleted!"));
        return false;
    }
    if (dm->GetRecordCount(QStringLiteral("SELECT * FROM Bull WHERE DamNationalID = ") + quoted)
        > 0) {
        prompter().warning(QStringLiteral("This Cow Has Sons Recorded And Can Not Be Deleted!"));
        return false;
    }
    // Her preferred sires and her place in the picked list go with her: left behind they would
    // name a cow that no longer exists.
    AtomicAction action;
    dm->RunSQLParams(QStringLiteral("DELETE FROM PreferredSires WHERE NationalID = ?"), {id});
    dm->RunSQLParams(QStringLiteral("DELETE FROM List WHERE NationalID = ?"), {id});
    dm->DeleteCow(id);
    action.commit();
    // Follows the commit so that the host rebuilds its view from data that no longer holds her.
    host_.GroupChange();
    recalcGroups();
    host_.FocusGroupSelector();
    return true;
}

void CowCard::SetImagePath(const QString &path)
{
    AtomicAction action;
    // An empty path is passed as a null value rather than as empty text; ClearImage relies on
    // this. Only the stored path changes here, not the picture file.
    dm->RunSQLParams(QStringLiteral("UPDATE Cow SET ImagePath = ? WHERE NationalID = ?"),
                     {path.isEmpty() ? QVariant() : QVariant(path), nationalId()});
    action.commit();
    host_.Cows().refresh();
}

bool CowCard::ClearImage()
{
    if (!yes(Risk::Destructive, QStringLiteral("Are You Sure You Wish To Clear This Image?")))
        return false;
    SetImagePath({});
    return true;
}

void CowCard::SaveAward(const AwardForm &form)
{
    // An empty award writes nothing, so this method cannot erase an award already stored.
    if (form.award.isEmpty())
        return;
    AtomicAction action;
    // The cow comes from the form, not from the dataset's current row, so the award goes to the
    // cow the form was made for.
    dm->RunSQLParams(QStringLiteral("UPDATE Cow SET Award = ? WHERE NationalID = ?"),
                     {form.award, form.nationalId});
    action.commit();
}

// --- support-only corrections ----------------------------------------------------------------

bool CowCard::confirmCorrection(const QString &what)
{
    // Guards the three Clear corrections below; the Change methods rely on their own input checks
    // instead.
    return yes(Risk::Destructive,
               QStringLiteral("*** WARNING ***\r\r%1\r\rOnly Use This Feature If Directed To By "
                              "Quillowen Support Staff, The Consequences May Be Catastrophic\r\r"
                              "Do You Wish To Continue?")
                   .arg(what));
}

namespace {

// The statement must hold exactly one placeholder, for the national ID. ChangeRFID also uses this
// to empty the RFID.
void correct(db::Dataset &cows, const QString &statement, const QString &nationalId)
{
    AtomicAction action;
    dm->RunSQLParams(statement, {nationalId});
    action.commit();
    cows.refresh();
}

} // namespace

void CowCard::ClearCalving()
{
    // Date and code are cleared together so that no code remains without its date. Status is left
    // as it is, here and in the two corrections that follow.
    if (confirmCorrection(QStringLiteral("This Will Clear This Cows Recorded Calving Date")))
        correct(host_.Cows(),
                QStringLiteral("UPDATE Cow SET Cow.CalvingDate = Null, Cow.CalvingCode = Null "
                               "WHERE Cow.NationalID = ?"),
                nationalId());
}

void CowCard::ClearDryOff()
{
    if (confirmCorrection(QStringLiteral("This Will Clear This Cows Recorded Dry Off Date")))
        correct(host_.Cows(),
                QStringLiteral("UPDATE Cow SET Cow.DryOffDate = Null WHERE Cow.NationalID = ?"),
                nationalId());
}

void CowCard::ClearTermination()
{
    if (confirmCorrection(QStringLiteral("This Will Clear This Cows Recorded Termination")))
        correct(host_.Cows(),
                QStringLiteral("UPDATE Cow SET Cow.TerminationDate = Null, Cow.TerminationCode = "
                               "Null WHERE Cow.NationalID = ?"),
                nationalId());
}

// Gives the cow a new number within her herd. When her national ID is a made-up one, it is
// replaced to match, together with the calf numbers in Event.
void CowCard::ChangeCowID()
{
    const QString current = cowId();
    const std::optional<QString> answer = prompter().inputText(
        QStringLiteral("Change Cow ID"), QStringLiteral("Enter new cow ID"), current);
    if (!answer || *answer == current)
        return;
    bool numeric = false;
    // Text that is not a whole number, or is too large for an int, fails the conversion and gets
    // the same message as a number out of range.
    const int number = answer->trimmed().toInt(&numeric);
    if (!numeric || number < 1 || number > 999999) {
        prompter().information(
            QStringLiteral("Cow ID out of bounds.\r\rCow ID must be Between 1 and 999999."));
        return;
    }
    // Back to text in plain form, so "0012" entered for cow 12 is recognised here as no change,
    // which the comparison of the raw answer missed.
    const QString newId = QString::number(number);
    if (newId == current)
        return;
    // Asks for the first free number starting from the wanted one; any other result means the
    // wanted number is taken.
    if (NextFreeNumber(host_.Cows().asString(QStringLiteral("HerdCode")), QStringLiteral("Cow"),
                       newId)
        != newId) {
        prompter().information(QStringLiteral("Cow ID Used"));
        return;
    }
    const QString oldNationalId = nationalId();
    // A leading # marks a made-up identifier. It is generated from herd code and cow number, so it
    // has to change when the number does.
    const bool madeUp = oldNationalId.startsWith(QLatin1Char('#'));
    // The new made-up identifier is found before anything changes, so a herd whose identifiers
    // are all taken refuses the change whole.
    const QString newNationalId = madeUp ? TTransactions::MadeUpCowNationalID(
                                      host_.Cows().asString(QStringLiteral("HerdCode")), number)
                                         : QString();
    AtomicAction action;
    dm->RunSQLParams(
        QStringLiteral("UPDATE Cow SET CowID = ?, Altered = Now() WHERE NationalID = ?"),
        {number, oldNationalId});
    if (madeUp) {
        // Both Event updates must precede the rename: they find their rows by the old national ID,
        // which the rename replaces in the tables that refer to the cow. A calf may stand in
        // either of the two calf positions.
        dm->RunSQLParams(QStringLiteral("UPDATE Event SET CalfID = ? WHERE CalfNationalID = ?"),
                         {newId, oldNationalId});
        dm->RunSQLParams(QStringLiteral("UPDATE Event SET CalfID2 = ? WHERE CalfNationalID2 = ?"),
                         {newId, oldNationalId});
        renameNationalId(oldNationalId, newNationalId);
    }
    action.commit();
    db::Dataset &cows = host_.Cows();
    cows.close();
    cows.open();
    // She must be looked up by the new number, as the old one no longer finds her.
    relocate(newId);
}

void CowCard::ChangeNationalID()
{
    const QString current = nationalId();
    const std::optional<QString> answer = prompter().inputText(
        QStringLiteral("Change National ID"), QStringLiteral("Enter New National ID"), current);
    if (!answer)
        return;
    // The answer is not trimmed, so spaces count towards the nine characters.
    if (answer->size() != 9) {
        prompter().information(QStringLiteral("National ID Must Be 9 Characters Long"));
        return;
    }
    // Must come before the search for holders, which would otherwise find this cow herself and
    // report her ID as used.
    if (*answer == current)
        return;
    const QList<QVariantList> holders = [&] {
        QList<QVariantList> rows;
        auto q = dm->NewQuery();
        q->setSql(QStringLiteral("SELECT CowID, HerdCode FROM Cow WHERE NationalID = ")
                  + QuoteSQL(*answer));
        q->open();
        // One holder is enough to refuse the change and name the cow, so only the first row is
        // read.
        if (!q->isEmpty())
            rows << QVariantList{q->value(QStringLiteral("CowID")),
                                 q->value(QStringLiteral("HerdCode"))};
        return rows;
    }();
    if (!holders.isEmpty()) {
        prompter().information(
            QStringLiteral("National ID already used by Cow : %1 in Herd : %2")
                .arg(holders.first().at(0).toString(), holders.first().at(1).toString()));
        return;
    }
    // The cow number survives this change, so it can find her again after the refresh.
    const QString number = cowId();
    AtomicAction action;
    renameNationalId(current, *answer);
    action.commit();
    host_.Cows().refresh();
    relocate(number);
}

void CowCard::ChangeRFID()
{
    const QString current = host_.Cows().asString(QStringLiteral("NLISRF"));
    const std::optional<QString> answer = prompter().inputText(
        QStringLiteral("Change RFID"), QStringLiteral("Enter new RFID"), current);
    if (!answer || *answer == current)
        return;
    const QString id = nationalId();
    // No RFID is stored as Null and skips the duplicate check, so several cows can be without one.
    if (answer->isEmpty()) {
        correct(
            host_.Cows(),
            QStringLiteral("UPDATE Cow SET NLISRF = Null, Altered = Now() WHERE NationalID = ?"),
            id);
        return;
    }
    // Looks through every herd. Her own row cannot match, because an unchanged answer has already
    // returned.
    if (dm->GetRecordCount(QStringLiteral("SELECT * FROM Cow WHERE NLISRF = ") + QuoteSQL(*answer))
        > 0) {
        prompter().information(QStringLiteral("Cow RFID Used"));
        return;
    }
    AtomicAction action;
    dm->RunSQLParams(
        QStringLiteral("UPDATE Cow SET NLISRF = ?, Altered = Now() WHERE NationalID = ?"),
        {*answer, id});
    action.commit();
    host_.Cows().refresh();
}

void CowCard::ChangeStatus()
{
    const QString current = host_.Cows().asString(QStringLiteral("Status"));
    const std::optional<QString> answer = prompter().inputText(
        QStringLiteral("Change Status"), QStringLiteral("Enter New Status"), current);
    if (!answer)
        return;
    QString word;
    // Case is ignored in the comparison but the listed spelling is kept: "in milk" is stored as
    // "In Milk". Spaces are not trimmed, so " Dry" matches nothing.
    for (const QString &w : statusWords())
        if (w.compare(*answer, Qt::CaseInsensitive) == 0)
            word = w;
    // An unknown word and the status she already has are refused with the same message.
    if (word.isEmpty() || word.compare(current, Qt::CaseInsensitive) == 0) {
        prompter().information(QStringLiteral("Unable to change cow status to ") + *answer);
        return;
    }
    const QString number = cowId();
    AtomicAction action;
    // Only the status word changes; calving, dry-off and termination dates stay as they were.
    dm->RunSQLParams(QStringLiteral("UPDATE Cow SET Status = ? WHERE NationalID = ?"),
                     {word, nationalId()});
    action.commit();
    db::Dataset &cows = host_.Cows();
    cows.close();
    cows.open();
    relocate(number);
}

} // namespace qw

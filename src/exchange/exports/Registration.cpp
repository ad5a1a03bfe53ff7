/*
 * Sends a stud's calves to its breed society for registration, and a herd's data to its herd-test
 * centre. A registration runs through database tables: BuildERegTable fills EReg, ClearNotToReg
 * copies it to ERegClean without the unticked calves, and ERegUpload tidies that copy, checks it,
 * writes the file from it and mails it. The list must therefore be built before it is sent. Both
 * uploads take the time their tables were built from the caller and store it once the data went,
 * so that the next list starts from there.
 */
#include "exchange/exports/Registration.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "exchange/dif/DifWriter.h"
#include "exchange/dif/WorkTables.h"
#include "exchange/exports/CentreUpload.h"
#include "exchange/exports/ExportFiles.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qw::exports {

// The four societies named here are the ones in the table of societyOfBreed, so a society added
// there has to be added to this text too.
const char *const kNoSocietyMessage =
    "Only the Holstein-Friesian Association of Australia, Jersey Australia, Aussie Reds and the Brown Swiss "
    "Cattle Breeders of Australia offer the Quillowen e-Reg service at this time.";

namespace {

// Drops a work table that may not be there. The guard has to be declared before the DROP, because
// it marks a failure as expected just while it is in scope. The name goes into the statement as it
// stands, so callers pass fixed table names.
void dropQuietly(Tdm &dm, const QString &table)
{
    SwallowedFailures::Expected missing(dm.swallowed);
    dm.RunSQL(QStringLiteral("DROP TABLE [%1]").arg(table));
}

// Values travel as bound parameters, so a quote in a member or stud name needs no escaping.
void run(Tdm &dm, const QString &sql, const QVariantList &params = {})
{
    db::jet::exec(dm.db, sql, params);
}

QString rule()
{
    return QString(81, QLatin1Char('-'));
}

} // namespace

// The breed is compared exactly, letter case included: "JJJJ" finds Jersey Australia, while "jjjj"
// or a mixed breed such as "FFJJ" gives nullopt.
std::optional<Society> societyOfBreed(const QString &breed)
{
    static const QList<Society> societies{
        {QStringLiteral("FFFF"), QStringLiteral("HFAA"),
         QStringLiteral("Holstein-Friesian Association of Australia")},
        {QStringLiteral("JJJJ"), QStringLiteral("AJBS"), QStringLiteral("Jersey Australia")},
        {QStringLiteral("BBBB"), QStringLiteral("BSCBA"),
         QStringLiteral("Brown Swiss Cattle Breeders of Australia")},
        {QStringLiteral("UUUU"), QStringLiteral("ARDB"), QStringLiteral("Aussie Reds")}};
    for (const Society &s : societies)
        if (s.breed == breed)
            return s;
    return std::nullopt;
}

// When no row has this ID the defaults come back, with id 0, which SaveStud would store as a new
// stud. Callers can tell a missing stud by that 0.
StudRow studById(Tdm &dm, qint64 id)
{
    StudRow s;
    db::Statement q = db::jet::prepare(
        dm.db,
        QStringLiteral(
            "SELECT ID, Herdcode, MemberID, Name, Stud, Breed, Tattoo, eReg FROM Stud WHERE ID = ?"));
    q.bind(1, id);
    if (q.step()) {
        s.id = q.value(0).toLongLong();
        s.herdCode = q.value(1).toString();
        s.memberId = q.value(2).toString();
        s.name = q.value(3).toString();
        s.stud = q.value(4).toString();
        s.breed = q.value(5).toString();
        s.tattoo = q.value(6).toString();
        s.eReg = variantToDateTime(q.value(7));
    }
    return s;
}

// Fields are trimmed before the test, so one holding just spaces counts as blank. The tattoo and
// the last registration date are not checked, as a stud may have neither.
QStringList studProblems(const StudRow &stud)
{
    QStringList out;
    const QPair<QString, const char *> fields[] = {
        {stud.herdCode, "Herd ID can not be left blank."},
        {stud.memberId, "Member ID can not be left blank."},
        {stud.name, "Member Name can not be left blank."},
        {stud.stud, "Stud Name can not be left blank."},
        {stud.breed, "Breed can not be left blank."}};
    for (const auto &f : fields)
        if (f.first.trimmed().isEmpty())
            out << QString::fromLatin1(f.second);
    return out;
}

// An id of 0 inserts a row, another id updates the row that has it. Empty texts and an invalid
// date are stored as Null rather than as empty values. Member ID, stud prefix and tattoo are put
// in capitals; the other texts are kept as typed.
qint64 SaveStud(Tdm &dm, const StudRow &s)
{
    const auto orNull = [](const QString &v) { return v.isEmpty() ? QVariant() : QVariant(v); };
    // The order of these seven values must match the column order of both statements below, since
    // the question marks are filled by position. The update appends the ID as an eighth value for
    // its WHERE.
    const QVariantList values{orNull(s.herdCode),
                              orNull(s.memberId.toUpper()),
                              orNull(s.name),
                              orNull(s.stud.toUpper()),
                              orNull(s.breed),
                              orNull(s.tattoo.toUpper()),
                              s.eReg.isValid() ? QVariant(toSerial(s.eReg)) : QVariant()};
    if (s.id == 0) {
        run(dm,
            QStringLiteral(
                "INSERT INTO Stud (Herdcode,MemberID,Name,Stud,Breed,Tattoo,eReg) VALUES (?,?,?,?,?,?,?)"),
            values);
        return dm.GetSQLInteger(QStringLiteral("SELECT Max(ID) AS LastID FROM Stud"),
                                QStringLiteral("LastID"));
    }
    QVariantList params = values;
    params << s.id;
    run(dm,
        QStringLiteral(
            "UPDATE Stud SET Herdcode = ?, MemberID = ?, Name = ?, Stud = ?, Breed = ?, Tattoo = ?, "
            "eReg = ? WHERE ID = ?"),
        params);
    return s.id;
}

void DeleteStud(Tdm &dm, qint64 id)
{
    run(dm, QStringLiteral("DELETE * FROM Stud WHERE ID = ?"), {id});
}

// The time is taken before the build starts. A calf entered while the list is being built is then
// later than the returned time, and the next list can still pick it up.
QDateTime BuildERegTable(Tdm &dm, const StudRow &stud, Progress *progress)
{
    const QDateTime builtAt = clock().now();
    dropQuietly(dm, QStringLiteral("EReg"));
    dif::CreateIOTable(dm, QStringLiteral("EDIF007"), false, false);
    // A stud that has not registered yet starts at 30 December 1899, day zero of Jet's date
    // serials, so that the whole history counts as new.
    const QDateTime since =
        stud.eReg.isValid() ? stud.eReg : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    UploadFReg(dm, stud.memberId, stud.stud, stud.herdCode, stud.breed, since, progress);
    return builtAt;
}

// The copy is made afresh from EReg on each call, so a calf unticked in an earlier attempt returns
// when it is ticked again. The key (12, "F") deletes the rows of cow 12 with a female calf and
// leaves a male twin in place.
void ClearNotToReg(Tdm &dm, const QList<CalfKey> &unticked)
{
    dropQuietly(dm, QStringLiteral("ERegClean"));
    run(dm, QStringLiteral("SELECT * INTO ERegClean FROM EReg"));
    for (const CalfKey &k : unticked)
        run(dm, QStringLiteral("DELETE * FROM ERegClean WHERE (CowID = ?) AND (CalfSex = ?)"),
            {k.first, k.second});
}

int GetStats(Tdm &dm, const QString &sql)
{
    return dm.GetRecordCount(sql);
}

// Needs EReg from BuildERegTable, and builtAt must be the time that call returned. If the mail
// does not go, the stud's date, the file and ERegClean stay as they are, so the same calves come
// up again next time.
ERegOutcome ERegUpload(Tdm &dm, const StudRow &stud, const QDateTime &builtAt,
                       const QList<CalfKey> &unticked, bool toQuillowen, Prompter &prompter,
                       Progress *progress)
{
    ERegOutcome out;
    // The herd code becomes the name of the upload file, so it is checked before any table is
    // touched.
    requireFileNamePart(stud.herdCode, QStringLiteral("Herd code"));
    const std::optional<Society> society = societyOfBreed(stud.breed);
    // toQuillowen wins over the breed. Without it the society's address-book entry is used, and a
    // breed that has no society goes to the Holstein-Friesian entry.
    const QString book =
        toQuillowen ? QStringLiteral("Ferrowick")
                    : (society ? society->bookName
                               : QStringLiteral("Holstein-Friesian Association of Australia"));
    QStringList body{
        QStringLiteral("Quillowen e-Reg"),           rule(),
        QStringLiteral("Herd ID: ") + stud.herdCode, QStringLiteral("Member ID: ") + stud.memberId,
        QStringLiteral("Member Name: ") + stud.name, QStringLiteral("Stud Prefix: ") + stud.stud};
    ClearNotToReg(dm, unticked);
    // ERegClean carries the first identifier slot the file layout has no room for in EReg.
    {
        // Adding a column fails when the copy already has it, and the guard marks that failure as
        // expected.
        SwallowedFailures::Expected present(dm.swallowed);
        dm.RunSQL(QStringLiteral("ALTER TABLE ERegClean ADD COLUMN PhysicalIDType1 TEXT(1)"));
        dm.RunSQL(QStringLiteral("ALTER TABLE ERegClean ADD COLUMN PhysicalID1 TEXT(14)"));
    }
    // Mid counts from 1, so the rest of the name starts at the prefix length plus 1. With prefix
    // "HILL", "HILL DAISY" matches on its first 4 characters, Mid from 5 gives " DAISY" and Trim
    // leaves "DAISY". A name that does not begin with the prefix is left alone.
    run(dm,
        QStringLiteral(
            "UPDATE ERegClean SET StudName = Trim(Mid(StudName, ?)) WHERE Left(StudName, ?) = ?"),
        {stud.stud.size() + 1, stud.stud.size(), stud.stud});
    // The order matters: each move is followed by the clearing of the slot it came from, and slot
    // 3 is tried for slot 1 before slot 2. With type A in slot 2 and B in slot 3, A goes to slot 1
    // and then B to slot 2. With just B in slot 3, B goes to slot 1 and slot 2 stays empty.
    const QStringList moves{
        QStringLiteral(
            "UPDATE ERegClean SET PhysicalIDType1 = PhysicalIDType2, PhysicalID1 = PhysicalID2 WHERE PhysicalIDType2 Is Not Null"),
        QStringLiteral(
            "UPDATE ERegClean SET PhysicalIDType2 = Null, PhysicalID2 = Null WHERE PhysicalIDType1 Is Not Null"),
        QStringLiteral(
            "UPDATE ERegClean SET PhysicalIDType1 = PhysicalIDType3, PhysicalID1 = PhysicalID3 WHERE (PhysicalIDType1 Is Null) AND (PhysicalIDType3 Is Not Null)"),
        QStringLiteral(
            "UPDATE ERegClean SET PhysicalIDType3 = Null, PhysicalID3 = Null WHERE PhysicalIDType1=PhysicalIDType3"),
        QStringLiteral(
            "UPDATE ERegClean SET PhysicalIDType2 = PhysicalIDType3, PhysicalID2 = PhysicalID3 WHERE PhysicalIDType3 Is Not Null"),
        QStringLiteral(
            "UPDATE ERegClean SET PhysicalIDType3 = Null, PhysicalID3 = Null WHERE PhysicalIDType2=PhysicalIDType3")};
    for (const QString &m : moves)
        run(dm, m);

    // Runs after the moves, because it looks at slots 1 and 2 and an identifier that stood in slot
    // 3 has left it by now. One of NLIS or a physical ID is enough, but the dam's herdbook number
    // is needed in every case.
    db::Statement missing = db::jet::prepare(
        dm.db,
        QStringLiteral(
            "SELECT CalfSex, CowID FROM ERegClean WHERE ((NLISID Is Null) AND (PhysicalID1 Is Null) AND "
            "(PhysicalID2 Is Null)) OR (DamHerdbook Is Null) ORDER BY CowID"));
    while (missing.step())
        out.missingIds << missing.value(0).toString() + QStringLiteral(" : ")
                              + missing.value(1).toString();
    // Returning here leaves no file and no new date on the stud. ERegClean stays until the next
    // attempt rebuilds it.
    if (!out.missingIds.isEmpty()) {
        prompter.information(
            QStringLiteral("The Following animals require either a Dam Herdbook, NLIS, Ear Tag or "
                           "Tattoo to be registered.\r\r")
            + out.missingIds.join(QLatin1Char('\r')) + QLatin1Char('\r'));
        return out;
    }
    // The counts come from ERegClean, so the figures in the mail leave out the unticked calves.
    const auto count = [&](const QString &where) {
        return GetStats(dm, QStringLiteral("SELECT * FROM ERegClean") + where);
    };
    body << QStringLiteral("Stats - Animals [%1]  Female [%2]  Male [%3]  ET [%4]")
                .arg(count({}))
                .arg(count(QStringLiteral(" WHERE CalfSex = 'F'")))
                .arg(count(QStringLiteral(" WHERE CalfSex = 'M'")))
                .arg(count(QStringLiteral(" WHERE ET = 'Y'")))
         << rule() << QString();
    out.body = body.join(QStringLiteral("\r\n"));

    // The file is written whole; an empty list still sends its (empty) file.
    out.file = QDir(uploadFolder()).filePath(stud.herdCode + QStringLiteral(".007"));
    QDir().mkpath(uploadFolder());
    if (progress) {
        progress->setStatus(QStringLiteral("Writing Files"));
        progress->show();
    }
    // When the export reports false, an empty file is written in its place so that the mail has
    // its attachment. A failure of that write raises, which stops the send.
    if (!dif::ExportDIF(dm, out.file, QStringLiteral("ERegClean"), QStringLiteral("EDIF007"),
                        QString(), progress)) {
        QString why;
        if (!text::writeLines(out.file, {}, text::Encoding::Windows1252, &why))
            throw InOutError(QStringLiteral("Cannot write %1: %2").arg(out.file, why));
    }
    if (progress)
        progress->hide();
    out.sent = AddressBookSend(
        {book, QStringLiteral("e-Reg Data From Quillowen"), out.body, {out.file}, false});
    // The stud gets the build time and not the present time; otherwise calves entered between
    // building and sending would be skipped by the next list.
    if (out.sent) {
        run(dm, QStringLiteral("UPDATE Stud SET eReg = %1 WHERE ID = ?").arg(SQLDateTime(builtAt)),
            {stud.id});
        dropQuietly(dm, QStringLiteral("ERegClean"));
        QFile::remove(out.file);
    }
    return out;
}

bool HerdSendsToCentre(Tdm &dm, const QString &herdCode)
{
    const QString centre = dm.GetSQLString(
        QStringLiteral("SELECT DPCName FROM Herd WHERE HerdCode = %1").arg(QuoteSQL(herdCode)),
        QStringLiteral("DPCName"));
    return !centre.isEmpty() && centre != QLatin1String("Not Herd Recording");
}

// The upload tables must be built already. Saving and mailing share the same contents and differ
// in the zip's place, the name of the details file and what counts as done.
bool CentreUpload(Tdm &dm, const QString &herdCode, const QDateTime &builtAt, const QString &saveTo,
                  Prompter &prompter, Progress *progress)
{
    const int inMilk = GetStats(
        dm, QStringLiteral("SELECT * FROM Cow WHERE (Status = \"In Milk\") AND (Herdcode = %1)")
                .arg(QuoteSQL(herdCode)));
    const QString body = herdMailBody(dm, herdCode, QStringLiteral("Quillowen Data Upload"),
                                      {QStringLiteral("Cows In Milk: ") + QString::number(inMilk)});
    // With no files the farmer is told and nothing is zipped or marked, so the last upload date is
    // unchanged.
    const QStringList files = UploadFiles(dm, herdCode, progress);
    if (files.isEmpty()) {
        prompter.warning(QStringLiteral(
            "Nothing To Upload.\r\rPlease Check Your Last Upload Date In Configuration"));
        return false;
    }
    // The details file lies in this staging folder, so the object has to live until zipInto has
    // read it.
    StagingFolder staging(uploadFolder());
    const QString details = staging.path(saveTo.isEmpty() ? herdCode + QStringLiteral(".txt")
                                                          : QStringLiteral("Farm Details.txt"));
    text::writeLines(details, body.split(QStringLiteral("\r\n")));
    if (progress) {
        if (!saveTo.isEmpty())
            progress->setTitlePicture(QStringLiteral("DIF.bmp"));
        progress->setStatus(QStringLiteral("Compressing File"));
    }
    // Saving the zip counts as sent: the upload is marked at once, although the farmer still has
    // to pass the file on.
    if (!saveTo.isEmpty()) {
        zipInto(saveTo, QStringList(files) << details);
        prompter.information(QStringLiteral(
            "Upload Files Created.\r\rIt Is Recommended That You Send This File To Your "
            "Herd Test Centre Now."));
        MarkUploadSent(dm, herdCode, builtAt);
        return true;
    }
    const QString zip = QDir(uploadFolder()).filePath(herdCode + QStringLiteral(".zip"));
    zipInto(zip, QStringList(files) << details);
    const QString centre = dm.GetSQLString(
        QStringLiteral("SELECT DPCName FROM Herd WHERE HerdCode = %1").arg(QuoteSQL(herdCode)),
        QStringLiteral("DPCName"));
    // If the mail did not go, the upload is not marked and the same data is offered again.
    if (!AddressBookSend(
            {centre, QStringLiteral("Data Upload From Quillowen"), body, {zip}, false}))
        return false;
    MarkUploadSent(dm, herdCode, builtAt);
    return true;
}

} // namespace qw::exports

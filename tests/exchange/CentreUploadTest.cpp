/*
 * Tests how a herd's changes since its last send are collected, written to fixed-column files and
 * marked as sent. CreateUpload fills work tables named after their record types, UploadFiles turns
 * those tables into files, and MarkUploadSent moves the herd's LastDPC date forward. The tests
 * therefore keep that order and read the work tables directly when the files do not matter. What
 * counts as changed depends on the Altered stamp compared with LastDPC, so the fixture fixes both.
 * UploadFReg is tested on its own, since it fills a separate registration table.
 */
#include "DifFixture.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/db/Jet.h"
#include "exchange/dif/WorkTables.h"
#include "exchange/exports/CentreUpload.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::exports;
using namespace qw::test;

namespace {

const QString herd = QStringLiteral("1234567");
// Changes stamped after this moment belong in the next upload.
const QDateTime lastSend(QDate(2024, 6, 1), QTime(8, 0));
// A stamp one month before the last send, given to rows that must stay out of the upload.
const QDateTime before(QDate(2024, 5, 1), QTime(8, 0));

// Herd 1234567 last sent on 1 June; everything made by the fixture is altered later (the
// clock stands at 15 June) unless it says otherwise. Herd 7654321 is another herd of the farm.
class CentreUploadTest : public ::testing::Test, public DifFixture {
protected:
    // The cows are chosen as opposites: one changed cow, two whose stamp is older than the last
    // send, and one changed cow in the other herd.
    void SetUp() override
    {
        farm.addHerd({.herdCode = herd});
        farm.addHerd({.herdCode = QStringLiteral("7654321"), .name = QStringLiteral("Other")});
        // addHerd is not given a last-send date, so it is set here; without it the tests would
        // have no known cut-off.
        dm.RunSQL(QStringLiteral("UPDATE Herd SET LastDPC = %1 WHERE HerdCode = '1234567'")
                      .arg(SQLDateTime(lastSend)));
        aiBull = farm.addBull(
            {.nationalId = QStringLiteral("AIB000001"), .bullId = QStringLiteral("AIB")});
        // A natural bull of the farm, as opposed to the AI bull above. His calvings are left out
        // of the calving ease records.
        farmBull = farm.addBull({.nationalId = QStringLiteral("FRM000001"),
                                 .bullId = QStringLiteral("77"),
                                 .natural = true});
        // Her own record is too old to be sent, yet it is still needed: her sire MGS000001 is the
        // maternal grandsire reported for her daughter.
        granddam =
            farm.addCow({.nationalId = QStringLiteral("GD0000001"),
                         .cowId = 1,
                         .more = {{QStringLiteral("SireNationalID"), QStringLiteral("MGS000001")},
                                  {QStringLiteral("Altered"), before}}});
        unchanged = farm.addCow({.nationalId = QStringLiteral("OLD000001"),
                                 .cowId = 2,
                                 .more = {{QStringLiteral("Altered"), before}}});
        // The one cow of the herd that is due to be sent. Her ID starts with #, so it must not
        // leave the farm.
        madeUp = farm.addCow({.nationalId = QStringLiteral("#00000003"),
                              .cowId = 3,
                              .name = QStringLiteral("Daisy"),
                              .dateOfBirth = QDate(2021, 7, 1),
                              .more = {{QStringLiteral("DamNationalID"), granddam}}});
        // Has the same cow number, 3, as the changed cow of the first herd, so a lookup by number
        // without the herd would mix the two up.
        other = farm.addCow({.nationalId = QStringLiteral("OTH000001"),
                             .herdCode = QStringLiteral("7654321"),
                             .cowId = 3});
    }
    // Without an Altered value in more, the event counts as changed after the last send. Sire,
    // donor, calving and stamp columns are passed through more.
    qint64 event(const QString &cow, const QString &code, const QDate &date, QVariantMap more = {})
    {
        return farm.addEvent({.nationalId = cow, .date = date, .code = code, .more = more});
    }
    // The table names are plain numbers and need the square brackets in SQL. The default order
    // fits tables with one row per cow; callers with several rows per cow pass their own.
    QList<QVariantMap> table(const QString &type, const QString &order = QStringLiteral("CowID"))
    {
        return farm.rows(QStringLiteral("SELECT * FROM [%1] ORDER BY %2").arg(type, order));
    }

    QString aiBull, farmBull, granddam, unchanged, madeUp, other;
};

TEST_F(CentreUploadTest, TablesHoldTheHerdsChangesSinceTheLastSend)
{
    const QDate conception(2024, 3, 1);
    event(madeUp, QStringLiteral("MA3"), QDate(2024, 6, 10),
          {{QStringLiteral("SireNationalID"), aiBull}});
    // Falls on 30 April, before the last send, but it was altered afterwards. It is sent all the
    // same, so the stamp decides and not the event date.
    event(madeUp, QStringLiteral("PI"), conception.addDays(60),
          {{QStringLiteral("ConceptionDate"), conception}});
    event(madeUp, QStringLiteral("PE"), QDate(2024, 6, 11));
    event(madeUp, QStringLiteral("LT"), QDate(2024, 6, 11)); // not a centre event
    event(other, QStringLiteral("MN"), QDate(2024, 6, 11));
    event(madeUp, QStringLiteral("CE"), QDate(2024, 6, 2),
          {{QStringLiteral("SireNationalID"), aiBull}});
    event(granddam, QStringLiteral("CI"), QDate(2024, 6, 3),
          {{QStringLiteral("SireNationalID"), farmBull}});
    // The reverse case: a mating whose old stamp keeps it out of the 108 table.
    event(granddam, QStringLiteral("MN"), QDate(2024, 5, 3), {{QStringLiteral("Altered"), before}});

    const QDateTime built = CreateUpload(dm, herd, true);
    // The build returns the time of the farm's clock, the kind of value that MarkUploadSent later
    // takes.
    EXPECT_EQ(built, farm.clock().now());

    const auto cows = table(QStringLiteral("102"));
    ASSERT_EQ(cows.size(), 1) << "only the changed cow of this herd";
    EXPECT_EQ(cows[0][QStringLiteral("CowID")].toInt(), 3);
    EXPECT_TRUE(cows[0][QStringLiteral("NationalID")].isNull()) << "made-up IDs are nobody's";
    // Found by going from the cow to her dam and on to the dam's sire.
    EXPECT_EQ(cows[0][QStringLiteral("MGSNationalID")].toString(), QStringLiteral("MGS000001"));
    EXPECT_EQ(cows[0][QStringLiteral("RecordType")].toString(), QStringLiteral("102"));

    const auto services = table(QStringLiteral("108"), QStringLiteral("EventDate, Event"));
    ASSERT_EQ(services.size(), 3);
    struct Want {
        QString event;
        QVariant result;
        QVariant split;
    };
    // In date order: the positive test of 30 April with 60 days between conception and test, the
    // mating of 10 June whose code MA3 gives event 2 and a split of 3, and the negative test of 11
    // June with result 0.
    const Want want[] = {{QStringLiteral("10"), 60, QVariant()},
                         {QStringLiteral("2"), QVariant(), 3},
                         {QStringLiteral("10"), 0, QVariant()}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(services[i][QStringLiteral("Event")].toString(), want[i].event);
        // Null is compared separately because a null value also converts to 0, which would look
        // the same as the real 0 of the negative test.
        EXPECT_EQ(services[i][QStringLiteral("Result")].isNull(), want[i].result.isNull());
        if (!want[i].result.isNull()) {
            EXPECT_EQ(services[i][QStringLiteral("Result")].toInt(), want[i].result.toInt());
        }
        EXPECT_EQ(services[i][QStringLiteral("SplitStraw")].isNull(), want[i].split.isNull());
        if (!want[i].split.isNull()) {
            EXPECT_EQ(services[i][QStringLiteral("SplitStraw")].toInt(), want[i].split.toInt());
        }
        EXPECT_EQ(services[i][QStringLiteral("VersionNo")].toString(), QStringLiteral("2"));
    }

    const auto ease = table(QStringLiteral("112"));
    ASSERT_EQ(ease.size(), 1) << "a farm bull's calving is not sent";
    EXPECT_EQ(ease[0][QStringLiteral("CalvingEase")].toString(), QStringLiteral("E"));
    EXPECT_EQ(ease[0][QStringLiteral("CalvingCode")].toString(), QStringLiteral("N"));
    // Both cows calved after the last send. The granddam's calving is sent here although her cow
    // record is unchanged and her calving ease row is left out.
    const auto lactations = table(QStringLiteral("103"));
    EXPECT_EQ(lactations.size(), 2) << "both calvings";
}

TEST_F(CentreUploadTest, MadeUpIdsAreSentEmptyAndEveryRowCarriesItsRecordType)
{
    // A made-up dam whose sire is made up too, her daughter by a made-up sire, and the daughter's
    // embryo service from the made-up dam by the made-up bull.
    const QString dam =
        farm.addCow({.nationalId = QStringLiteral("#00000010"),
                     .cowId = 10,
                     .more = {{QStringLiteral("SireNationalID"), QStringLiteral("#00000011")}}});
    // Her own ID is a real one, so it must be sent, while the IDs of her sire, her dam and her
    // dam's sire all start with # and must be emptied.
    const QString daughter =
        farm.addCow({.nationalId = QStringLiteral("NAT000020"),
                     .cowId = 20,
                     .more = {{QStringLiteral("SireNationalID"), QStringLiteral("#00000012")},
                              {QStringLiteral("DamNationalID"), dam}}});
    event(daughter, QStringLiteral("ME"), QDate(2024, 6, 10),
          {{QStringLiteral("SireNationalID"), QStringLiteral("#00000012")},
           {QStringLiteral("DonorNationalID"), dam}});
    // The stamp of 10 June lies after the last send, so both rows are due. It is bound as a
    // parameter along with the cow's ID.
    for (const QString &cow : {madeUp, daughter})
        db::jet::exec(
            dm.db,
            QStringLiteral("INSERT INTO Workability (NationalID, Likability, Temperament, "
                           "MilkingSpeed, LactationNo, CalvingDate, Altered) VALUES (?, 'A', "
                           "'B', 'C', 1, #6/1/2024#, ?)"),
            {cow, QDateTime(QDate(2024, 6, 10), QTime(9, 0))});

    CreateUpload(dm, herd, true);
    const auto cows = table(QStringLiteral("102"));
    ASSERT_EQ(cows.size(), 3);
    // The rows are sorted by cow number: 3, 10 and 20. The daughter is therefore the third row and
    // her dam the second.
    const QVariantMap &daughterRow = cows[2];
    EXPECT_EQ(daughterRow[QStringLiteral("NationalID")].toString(), daughter);
    for (const char *column : {"SireNationalID", "DamNationalID", "MGSNationalID"})
        EXPECT_TRUE(daughterRow[QString::fromLatin1(column)].isNull()) << column;
    EXPECT_TRUE(cows[1][QStringLiteral("NationalID")].isNull());
    EXPECT_TRUE(cows[1][QStringLiteral("SireNationalID")].isNull());

    const auto services = table(QStringLiteral("108"));
    ASSERT_EQ(services.size(), 1);
    EXPECT_EQ(services[0][QStringLiteral("NationalID")].toString(), daughter);
    EXPECT_TRUE(services[0][QStringLiteral("SireNationalID")].isNull());
    EXPECT_TRUE(services[0][QStringLiteral("EmbryoDonorNationalID")].isNull());
    // Emptying the donor's ID must not lose the donor, so her cow number has to be filled in.
    EXPECT_EQ(services[0][QStringLiteral("EmbryoDonorCowID")].toInt(), 10)
        << "the donor is still named by her number";

    const auto workability = table(QStringLiteral("106"));
    // Cow 3 with the made-up ID comes first and the daughter, number 20, second.
    ASSERT_EQ(workability.size(), 2);
    EXPECT_TRUE(workability[0][QStringLiteral("NationalID")].isNull());
    EXPECT_EQ(workability[1][QStringLiteral("NationalID")].toString(), daughter);

    const struct {
        const char *type, *version;
    } kinds[] = {{"102", "1"}, {"106", "1"}, {"108", "2"}};
    // The size checks above have shown that these three tables hold rows, so the loop cannot pass
    // by checking nothing.
    for (const auto &kind : kinds)
        for (const QVariantMap &row : table(QString::fromLatin1(kind.type))) {
            EXPECT_EQ(row[QStringLiteral("RecordType")].toString(), QString::fromLatin1(kind.type));
            EXPECT_EQ(row[QStringLiteral("VersionNo")].toString(),
                      QString::fromLatin1(kind.version));
        }
}

TEST_F(CentreUploadTest, LactationsComeFromTheHerdsDryOffsCalvingsSalesAndDeaths)
{
    // Adds a cow to the herd under test, with any calving or dry-off columns the case needs on the
    // cow's own record.
    const auto cow = [&](const QString &id, int cowId, QVariantMap more = {}) {
        return farm.addCow({.nationalId = id, .cowId = cowId, .more = more});
    };
    // Puts the old stamp on an event so that it counts as already sent.
    const auto altered = [](QVariantMap more) {
        more[QStringLiteral("Altered")] = before;
        return more;
    };
    // Expects two rows. The dry-off closes the lactation that began on 1 June 2023, using the
    // calving date and code stored on the event, and the calving of 5 June opens a new one that
    // has no end yet.
    const QString calvedTwice = cow(QStringLiteral("LAC000011"), 11);
    event(calvedTwice, QStringLiteral("DO"), QDate(2024, 6, 8),
          {{QStringLiteral("CalvingDate"), QDate(2023, 6, 1)},
           {QStringLiteral("CalvingCode"), QStringLiteral("A")}});
    event(calvedTwice, QStringLiteral("CN"), QDate(2024, 6, 5));
    // A calving the dry-off already names makes no second row; codes match in any letter case.
    const QString driedOff = cow(QStringLiteral("LAC000012"), 12);
    event(driedOff, QStringLiteral("ca"), QDate(2024, 3, 1));
    event(driedOff, QStringLiteral("dO"), QDate(2024, 6, 9),
          {{QStringLiteral("CalvingDate"), QDate(2024, 3, 1)},
           {QStringLiteral("CalvingCode"), QStringLiteral("I")}});
    // A sale event names no calving here, so the start of the lactation comes from the cow's own
    // record. The calving event of the same date must not add a second row.
    const QString sold = cow(QStringLiteral("LAC000013"), 13,
                             {{QStringLiteral("CalvingDate"), QDate(2024, 2, 1)},
                              {QStringLiteral("CalvingCode"), QStringLiteral("N")}});
    event(sold, QStringLiteral("CN"), QDate(2024, 2, 1));
    event(sold, QStringLiteral("SC"), QDate(2024, 6, 12));
    // Her calving was sent long ago, but the death is new, so the lactation is sent again with its
    // end filled in.
    const QString died = cow(QStringLiteral("LAC000014"), 14,
                             {{QStringLiteral("CalvingDate"), QDate(2023, 8, 1)},
                              {QStringLiteral("CalvingCode"), QStringLiteral("A")}});
    event(died, QStringLiteral("CN"), QDate(2023, 8, 1), altered({}));
    event(died, QStringLiteral("X"), QDate(2024, 6, 13));
    // A dry cow's sale ends no lactation; old events and other herds' cows send nothing.
    const QString dry = cow(QStringLiteral("LAC000015"), 15,
                            {{QStringLiteral("CalvingDate"), QDate(2023, 9, 1)},
                             {QStringLiteral("DryOffDate"), QDate(2024, 5, 1)}});
    event(dry, QStringLiteral("SC"), QDate(2024, 6, 14));
    // These two events test the stamp, while the two for the other herd below carry a fresh stamp
    // and test the herd filter.
    event(unchanged, QStringLiteral("DO"), QDate(2024, 5, 20), altered({}));
    event(unchanged, QStringLiteral("CN"), QDate(2024, 5, 2), altered({}));
    event(other, QStringLiteral("DO"), QDate(2024, 6, 10));
    event(other, QStringLiteral("CN"), QDate(2024, 6, 10));

    CreateUpload(dm, herd, false);
    QStringList got;
    // The work table holds dates as serial numbers, so they are turned back into readable ones; a
    // missing date becomes a dash.
    const auto date = [](const QVariant &v) {
        return v.isNull() ? QStringLiteral("-")
                          : dateFromSerial(v.toDouble()).toString(Qt::ISODate);
    };
    // Cow 11 has two rows, so the calving date is needed as a second sort key to place 2023 before
    // 2024.
    for (const QVariantMap &r : table(QStringLiteral("103"), QStringLiteral("CowID, CalvingDate")))
        got << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(r[QStringLiteral("CowID")].toString(),
                        r[QStringLiteral("NationalID")].toString(),
                        date(r[QStringLiteral("CalvingDate")]),
                        r[QStringLiteral("CalvingCode")].toString(),
                        date(r[QStringLiteral("TerminationDate")]),
                        r[QStringLiteral("TerminationCode")].toString());
    EXPECT_EQ(got, (QStringList{QStringLiteral("11 LAC000011 2023-06-01 A 2024-06-08 DO"),
                                QStringLiteral("11 LAC000011 2024-06-05 N - "),
                                QStringLiteral("12 LAC000012 2024-03-01 I 2024-06-09 dO"),
                                QStringLiteral("13 LAC000013 2024-02-01 N 2024-06-12 SC"),
                                QStringLiteral("14 LAC000014 2023-08-01 A 2024-06-13 X")}));
}

TEST_F(CentreUploadTest, AFailingStatementBuildsNothingAndTheLastSendStays)
{
    // A 112 table without the column of the calf's fate refuses its rows.
    const QString def = TempFolders::readFile(programPath(QStringLiteral("Defs/EDIF112A.Ini")));
    // The definition is copied first because replace changes the string it is called on. The text
    // to remove has to match the definition exactly; if its wording changes, the column stays and
    // the test no longer provokes the failure.
    TempFolders::writeFile(programPath(QStringLiteral("Defs/EDIF112A.Ini")),
                           QString(def).replace(QStringLiteral(", CalfFate TEXT(2)"), QString()));
    try {
        // The build must end in a DatabaseError. Returning normally reaches FAIL, and an exception
        // of another type is not caught here, so it fails the test too.
        CreateUpload(dm, herd, false);
        FAIL() << "a failed statement was reported as a built upload";
    } catch (const DatabaseError &) {
    }
    // The definition of 102 was left intact, yet that table must be missing as well: a failure in
    // one record type leaves no part of the upload behind.
    EXPECT_FALSE(dm.TableExists(QStringLiteral("102")));
    EXPECT_FALSE(dm.TableExists(QStringLiteral("112")));
    // The last-send date must not move, or the changes that were not sent would be skipped by the
    // next upload.
    EXPECT_EQ(fromSerial(
                  farm.scalar(QStringLiteral("SELECT LastDPC FROM Herd WHERE HerdCode = '1234567'"))
                      .toDouble()),
              lastSend);
}

TEST_F(CentreUploadTest, FilesAreWrittenAtTheirColumnsAndReplaceTheHerdsEarlierOnes)
{
    event(madeUp, QStringLiteral("MA"), QDate(2024, 6, 10),
          {{QStringLiteral("SireNationalID"), aiBull}});
    const QString folder = uploadFolder();
    QDir().mkpath(folder);
    // Two leftovers with different fates. The herd has no 106 rows this time, so its stale file
    // must disappear, while the file of the other herd must not be touched.
    TempFolders::writeFile(folder + QStringLiteral("/1234567.106"), QStringLiteral("stale"));
    TempFolders::writeFile(folder + QStringLiteral("/7654321.102"), QStringLiteral("other herd"));

    CreateUpload(dm, herd, true);
    const QStringList written = UploadFiles(dm, herd);
    ASSERT_EQ(written.size(), 1) << "no 108 file unless every file is sent; no file without rows";
    const QStringList lines = readLines(folder + QStringLiteral("/1234567.102"));
    ASSERT_EQ(lines.size(), 1);
    // Starts from a cow line without a national ID, since the cow's made-up one is sent as blanks.
    QString want = line102({.cowId = 3}, QStringLiteral("20210701"), QStringLiteral("Daisy"))
                   + QStringLiteral("1");
    // The dam's ID is nine characters long, the same as the stretch it replaces, so the columns
    // after it do not shift.
    want.replace(114, 9, granddam); // the dam, columns 115-123
    EXPECT_EQ(lines[0], want);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/1234567.106")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/7654321.102")));
    // Counts hidden entries as well, so a leftover staging folder would be noticed under any name.
    // The two that remain are the 102 files of the two herds.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              2)
        << "the staging folder is gone";

    // The setting takes effect at the next UploadFiles call. The work tables are still there, so
    // the 108 file is added without building the upload again.
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("UploadAllFiles"),
                QStringLiteral("Yes"));
    EXPECT_EQ(UploadFiles(dm, herd).size(), 2);
    const QStringList mating = readLines(folder + QStringLiteral("/1234567.108"));
    ASSERT_EQ(mating.size(), 1);
    // Three characters of record type, seven of herd code, then the cow number set to the right in
    // six columns.
    EXPECT_EQ(mating[0].left(16), QStringLiteral("1081234567     3"));

    // The herd code becomes part of a file name, so a code with path characters is refused with an
    // exception.
    EXPECT_THROW(UploadFiles(dm, QStringLiteral("../x")), InvalidInput);
    // The time is handed in by the caller, and the same value must be read back from the herd's
    // record.
    const QDateTime built(QDate(2024, 6, 15), QTime(9, 0));
    MarkUploadSent(dm, herd, built);
    EXPECT_EQ(fromSerial(
                  farm.scalar(QStringLiteral("SELECT LastDPC FROM Herd WHERE HerdCode = '1234567'"))
                      .toDouble()),
              built);
}

TEST_F(CentreUploadTest, RegistrationsKeepTheMembersStudAndBindItsNames)
{
    // The apostrophe is there on purpose: it would end a quoted SQL text early, so the name has to
    // be bound as a parameter.
    const QString stud = QStringLiteral("O'Brien");
    // Adds a calf of the granddam born after the last send. The tests vary the ID and the stud
    // name, since those decide whether a calf is registered and whether its ID is sent.
    const auto calf = [&](const QString &id, int cowId, const QString &studName) {
        return farm.addCow({.nationalId = id,
                            .cowId = cowId,
                            .status = QStringLiteral("Calf"),
                            .dateOfBirth = QDate(2024, 6, 2),
                            .more = {{QStringLiteral("StudName"), studName},
                                     {QStringLiteral("DamNationalID"), granddam},
                                     {QStringLiteral("AIET"), QStringLiteral("A")}}});
    };
    const QString kept = calf(QStringLiteral("CLF000001"), 10, stud + QStringLiteral(" Daisy"));
    calf(QStringLiteral("CLF000002"), 11, QStringLiteral("Smith Daisy"));
    calf(QStringLiteral("#CLF00003"), 12, stud + QStringLiteral(" Twin"));
    // A bull calf is kept in the bull table, where the stud is recognised from the start of his
    // name.
    farm.addBull({.nationalId = QStringLiteral("BCF000001"),
                  .bullId = QStringLiteral("B-1"),
                  .name = stud + QStringLiteral(" Boy"),
                  .natural = true});
    event(granddam, QStringLiteral("CN"), QDate(2024, 6, 2),
          {{QStringLiteral("CalfSex"), QStringLiteral("F")},
           {QStringLiteral("CalfNationalID"), kept}});
    // A twin calving with one calf to leave out and one to keep. The Smith calf belongs to another
    // stud, and the second calf is registered without its made-up ID.
    event(granddam, QStringLiteral("CA"), QDate(2024, 6, 3),
          {{QStringLiteral("CalfSex"), QStringLiteral("FF")},
           {QStringLiteral("CalfNationalID"), QStringLiteral("CLF000002")},
           {QStringLiteral("CalfNationalID2"), QStringLiteral("#CLF00003")}});
    event(granddam, QStringLiteral("CN"), QDate(2024, 6, 4),
          {{QStringLiteral("CalfSex"), QStringLiteral("M")},
           {QStringLiteral("CalfNationalID"), QStringLiteral("BCF000001")}});
    // Names the same bull calf from a cow of the other herd. If the herd were ignored, he would be
    // registered twice.
    event(other, QStringLiteral("CN"), QDate(2024, 6, 4),
          {{QStringLiteral("CalfSex"), QStringLiteral("M")},
           {QStringLiteral("CalfNationalID"), QStringLiteral("BCF000001")}});

    // The work table has to be laid out before UploadFReg can put its rows in.
    dif::CreateIOTable(dm, QStringLiteral("EDIF007"), false, false);
    UploadFReg(dm, QStringLiteral("M1"), stud, herd, QStringLiteral("HF"), lastSend);
    // The names sort as Boy, Daisy and Twin, which fixes the row numbers used below.
    const auto rows = farm.rows(QStringLiteral("SELECT * FROM EReg ORDER BY StudName"));
    ASSERT_EQ(rows.size(), 3)
        << "the Smith calf is another stud's; the other herd's calving adds nothing";
    EXPECT_EQ(rows[0][QStringLiteral("StudName")].toString(), stud + QStringLiteral(" Boy"));
    EXPECT_TRUE(rows[0][QStringLiteral("CowID")].isNull()) << "a bull ID that is not a number";
    EXPECT_EQ(rows[0][QStringLiteral("CalfSex")].toString(), QStringLiteral("M"));
    EXPECT_EQ(rows[1][QStringLiteral("NationalID")].toString(), kept);
    // The row carries the member code M1 that was passed in and not the farm's herd code 1234567.
    EXPECT_EQ(rows[1][QStringLiteral("HerdCode")].toString(), QStringLiteral("M1"));
    EXPECT_EQ(rows[1][QStringLiteral("RecordType")].toString(), QStringLiteral("X"));
    // The dam is the granddam of the fixture, cow number 1, found through the calving event.
    EXPECT_EQ(rows[1][QStringLiteral("DamCowID")].toInt(), 1);
    EXPECT_TRUE(rows[2][QStringLiteral("NationalID")].isNull());
    EXPECT_EQ(rows[2][QStringLiteral("CalfEase")].toString(), QStringLiteral("N"))
        << "an induced calving";
}

} // namespace

/*
 * Checks the two mails the program sends out: the registration of calves with a breed society and
 * the upload to the centre. Both work in two steps, in which a build call gathers the data and
 * returns its time, and a send call takes that time and stores it as the last send. The fixture
 * replaces the global mail sender, so mails land in a list or fail on demand. The tests compare
 * that list and the stored times after sends that succeed, fail or are stopped.
 */
#include "DifFixture.h"

#include "core/Common.h"
#include "core/DateSerial.h"
#include "exchange/exports/CentreUpload.h"
#include "exchange/exports/ExportFiles.h"
#include "exchange/exports/Registration.h"
#include "support/RecordingPrompter.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::exports;
using namespace qw::test;

namespace {

class RegistrationTest : public ::testing::Test, public DifFixture {
protected:
    void SetUp() override
    {
        farm.addHerd();
        dam = farm.addCow({.nationalId = QStringLiteral("DAM000001"),
                           .cowId = 1,
                           .more = {{QStringLiteral("Herdbook"), QStringLiteral("HB1")}}});
        addressBookSender() = [this](const AddressBookMail &m) {
            sent << m;
            return true;
        };
    }
    // The sender is shared by the whole process and its lambda holds this. Left in place, it would
    // point at a destroyed fixture once the test is over.
    void TearDown() override { addressBookSender() = {}; }
    // Adds a calf and, on the dam, the CN event that names it with its sex. The dam and stud name
    // are set after copying more, so they replace values given there under the same keys.
    void calf(const QString &id, int cowId, const QString &sex, const QVariantMap &more)
    {
        QVariantMap all = more;
        all[QStringLiteral("DamNationalID")] = dam;
        all[QStringLiteral("StudName")] = QStringLiteral("O'BRIEN ") + id;
        farm.addCow({.nationalId = id,
                     .cowId = cowId,
                     .status = QStringLiteral("Calf"),
                     .breed = QStringLiteral("BBBB"),
                     .more = all});
        farm.addEvent(
            {.nationalId = dam,
             .date = QDate(2024, 6, 1 + cowId % 20),
             .code = QStringLiteral("CN"),
             .more = {{QStringLiteral("CalfSex"), sex}, {QStringLiteral("CalfNationalID"), id}}});
    }
    StudRow stud()
    {
        StudRow s{0,
                  QStringLiteral("1234567"),
                  QStringLiteral("M7"),
                  QStringLiteral("Pat"),
                  QStringLiteral("O'BRIEN"),
                  QStringLiteral("BBBB"),
                  QString(),
                  QDateTime(QDate(2024, 1, 1), QTime(0, 0))};
        // The row goes in with id 0 and is read back under the id that SaveStud returns, so the
        // tests work with what the database holds. The apostrophe in O'BRIEN must survive both
        // ways.
        s.id = SaveStud(dm, s);
        return studById(dm, s.id);
    }

    QString dam;
    QList<AddressBookMail> sent;
};

TEST_F(RegistrationTest, TheTickedCalvesGoToTheirOwnSociety)
{
    calf(QStringLiteral("CLF000011"), 11, QStringLiteral("F"),
         {{QStringLiteral("Tattoo"), QStringLiteral("T11")}});
    calf(QStringLiteral("CLF000012"), 12, QStringLiteral("F"),
         {{QStringLiteral("EarTag"), QStringLiteral("E12")}});
    const StudRow s = stud();
    EXPECT_EQ(s.stud, QStringLiteral("O'BRIEN")) << "names reach SQL bound";
    EXPECT_TRUE(studProblems(s).isEmpty());
    const QDateTime built = BuildERegTable(dm, s);
    RecordingPrompter prompter;
    // Two calves are in the list but only 12 is ticked, so the statistics below count one animal.
    // Its ear tag is enough to identify it, although it has no tattoo.
    const ERegOutcome out = ERegUpload(dm, s, built, {{12, QStringLiteral("F")}}, false, prompter);
    ASSERT_TRUE(out.sent);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].bookName, QStringLiteral("Brown Swiss Cattle Breeders of Australia"));
    EXPECT_TRUE(
        out.body.contains(QStringLiteral("Stats - Animals [1]  Female [1]  Male [0]  ET [0]")));
    EXPECT_EQ(studById(dm, s.id).eReg, built) << "the time the list was built";
    // The work table must be gone after a send.
    EXPECT_FALSE(dm.TableExists(QStringLiteral("ERegClean")));
}

TEST_F(RegistrationTest, ACalfWithoutAnIdentifierStopsTheSend)
{
    // This calf has neither tattoo nor ear tag. Nothing is ticked in the call below, yet it is
    // still examined and reported as sex and cow number, "F : 13", and no mail leaves.
    calf(QStringLiteral("CLF000013"), 13, QStringLiteral("F"), {});
    const StudRow s = stud();
    const QDateTime built = BuildERegTable(dm, s);
    RecordingPrompter prompter;
    const ERegOutcome out = ERegUpload(dm, s, built, {}, true, prompter);
    EXPECT_FALSE(out.sent);
    EXPECT_EQ(out.missingIds, QStringList{QStringLiteral("F : 13")});
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(studProblems(StudRow{}).size(), 5);
}

TEST_F(RegistrationTest, CentreUploadSendsOnlyWhatWasBuiltAndMovesTheLastSendOnSuccess)
{
    RecordingPrompter prompter;
    // A last send in 2030 lies after anything in the herd, so the upload has nothing to send and
    // the sender is not called.
    dm.RunSQL(QStringLiteral("UPDATE Herd SET DPCName = 'Centre', LastDPC = #1/1/2030#"));
    const QDateTime built = CreateUpload(dm, QStringLiteral("1234567"), false);
    EXPECT_FALSE(CentreUpload(dm, QStringLiteral("1234567"), built, {}, prompter));
    EXPECT_TRUE(sent.isEmpty());

    dm.RunSQL(QStringLiteral("UPDATE Herd SET LastDPC = #1/1/2000#"));
    // The upload is created again because the last send has moved back to 2000. Only now does it
    // hold something to send.
    CreateUpload(dm, QStringLiteral("1234567"), false);
    // A sender that reports failure must leave LastDPC at 2000, so that the same data goes out at
    // the next attempt.
    addressBookSender() = [](const AddressBookMail &) { return false; };
    EXPECT_FALSE(CentreUpload(dm, QStringLiteral("1234567"), built, {}, prompter));
    EXPECT_EQ(fromSerial(farm.scalar(QStringLiteral("SELECT LastDPC FROM Herd")).toDouble()).date(),
              QDate(2000, 1, 1));
    addressBookSender() = [this](const AddressBookMail &m) {
        sent << m;
        return true;
    };
    EXPECT_TRUE(CentreUpload(dm, QStringLiteral("1234567"), built, {}, prompter));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].bookName, QStringLiteral("Centre"));
    EXPECT_TRUE(sent[0].body.contains(QStringLiteral("Cows In Milk: 1")));
    // What is stored is the time passed in as built, not the moment of sending. LastDPC is held as
    // a serial number and has to be converted before it can be compared.
    EXPECT_EQ(fromSerial(farm.scalar(QStringLiteral("SELECT LastDPC FROM Herd")).toDouble()),
              built);
}

} // namespace

// Mail sent through the desktop's mail program: a stub xdg-email first on the path records the
// arguments it is given and ends with the status the test chooses.
#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "exchange/transfer/InternetTransfer.h"
#include "platform/Archive.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFarm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

const QString kWillStart =
    QStringLiteral("Quillowen will now start your e-Mail program to send this e-mail.");
const QString kWasSent = QStringLiteral(
    "Switch to your e-Mail program and press Send / Receive\r\rCheck your Sent Items to ensure that the "
    "e-mail has been sent\r\rWas the mail sent successfully?");
const QString kCannotStart =
    QStringLiteral("Can not start your e-Mail program. Please check Quillowen e-mail settings.");

// Each test gets its own stub folder, file folder and saved settings. The constructor body runs
// once every member is built, so the farm's folders exist before the mail settings are written
// into them.
class MailProgramTest : public ::testing::Test {
protected:
    // PATH is captured here, before the body changes it, so the destructor can put back the value
    // the process started with.
    MailProgramTest() : savedPath(qgetenv("PATH"))
    {
        InternetState = QStringLiteral("Established");
        MailSettings settings;
        settings.senderName = QStringLiteral("Jo Farmer");
        settings.useMailProgram = true;
        settings.save(mailSettingsFile());
        TransferWindowHooks hooks;
        // Returns the message text unchanged, so the body that reaches the stub is exactly what
        // the test passed in.
        hooks.editMessage = [](const QString &, const QString &text) {
            return std::optional<QString>(text);
        };
        transfer.setHooks(hooks);
        // The stub folder goes in front, so its xdg-email is found before one installed on the
        // machine, while the rest of the path stays usable.
        qputenv("PATH", (stubs.path() + QLatin1Char(':')).toLocal8Bit() + savedPath);
    }
    ~MailProgramTest() override { qputenv("PATH", savedPath); }

    // xdg-email as a script that writes its arguments, each ended by a NUL, and exits with status.
    void installStub(int status)
    {
        const QString script = stubs.filePath(QStringLiteral("xdg-email"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // NUL is the separator because a message body contains line breaks, which would make a
        // line-based record ambiguous. The redirection truncates the file, so it only ever holds
        // the latest run.
        file.write(
            QStringLiteral(
                "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1'\nexit %2\n")
                .arg(argumentsFile(), QString::number(status))
                .toUtf8());
        // Closing flushes the script to disk; it must be complete, and no longer open for writing,
        // before it is run.
        file.close();
        // A newly written file is not executable, and without this bit the stub could not be
        // started.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    QString argumentsFile() const { return stubs.filePath(QStringLiteral("arguments")); }
    QStringList arguments() const
    {
        QFile file(argumentsFile());
        // No record means the stub has not run, which reads as an empty list.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList list = QString::fromUtf8(file.readAll()).split(QChar(0));
        // Two arguments "a" and "b" are stored as a, NUL, b, NUL and split into "a", "b" and "",
        // so the empty tail is dropped.
        list.removeLast(); // after the last NUL
        return list;
    }
    QString writeFile(const QString &name)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("101 record\r\n");
        return path;
    }

    TestFarm farm; // its folders hold the user's mail settings
    QTemporaryDir stubs;
    QTemporaryDir files;
    QByteArray savedPath;
    InternetTransfer transfer;
};

TEST_F(MailProgramTest, HandsRecipientSubjectBodyAndAttachmentToTheMailProgram)
{
    installStub(0);
    const QString attachment = writeFile(QStringLiteral("H1.101"));
    ScriptedPrompter prompts;
    prompts.expectInformation(kWillStart).expectYesNo(kWasSent, Prompter::Answer::Yes);
    EXPECT_TRUE(transfer.SendMail(
        QStringLiteral("centre@test.example"), QStringLiteral("Herd Test Files"),
        {QStringLiteral("Quillowen DIF Files"), QStringLiteral("Name: Hill Farm")}, {attachment}));
    // Every body line ends in CR LF, the last one included, and the recipient comes last without
    // an option of its own.
    EXPECT_EQ(arguments(),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"),
                           QStringLiteral("Herd Test Files"), QStringLiteral("--body"),
                           QStringLiteral("Quillowen DIF Files\r\nName: Hill Farm\r\n"),
                           QStringLiteral("--attach"), attachment,
                           QStringLiteral("centre@test.example")}));

    // The farmer's answer decides: No is a failed send although the program started.
    prompts.expectInformation(kWillStart).expectYesNo(kWasSent, Prompter::Answer::No);
    EXPECT_FALSE(
        transfer.SendMail(QStringLiteral("centre@test.example"), QStringLiteral("S"), {}, {}));
    // Reads the second run's record, where the empty file list must leave the option out
    // altogether.
    EXPECT_FALSE(arguments().contains(QStringLiteral("--attach")));
}

TEST_F(MailProgramTest, SeveralFilesTravelAsOneArchiveNamedAfterTheFirst)
{
    installStub(0);
    // AddressBookSend is given only the centre's name, so the address checked below has to come
    // from this row.
    farm.exec(
        QStringLiteral("UPDATE DataTrans SET EMail = 'gms@test.example' WHERE CentreName = 'GMS'"));
    const QString first = writeFile(QStringLiteral("GMS Cows.csv"));
    const QString second = writeFile(QStringLiteral("GMS Bulls.csv"));
    ScriptedPrompter prompts;
    prompts.expectInformation(kWillStart).expectYesNo(kWasSent, Prompter::Answer::Yes);
    EXPECT_TRUE(transfer.AddressBookSend(QStringLiteral("GMS"), QStringLiteral("GMS Data"),
                                         {QStringLiteral("Hello")}, {first, second}, false));
    const QString zip = files.filePath(QStringLiteral("GMS Cows.zip"));
    const QStringList args = arguments();
    // Stops the test here if the option is missing, since the next line indexes relative to its
    // position.
    ASSERT_EQ(args.count(QStringLiteral("--attach")), 1);
    EXPECT_EQ(args.at(args.indexOf(QStringLiteral("--attach")) + 1), zip);
    EXPECT_EQ(args.last(), QStringLiteral("gms@test.example"));
    QStringList names;
    for (const archive::Entry &entry : archive::listEntries(zip))
        names << entry.name;
    // Sorting keeps the check independent of the order in which the archive stores its entries.
    names.sort();
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("GMS Bulls.csv"), QStringLiteral("GMS Cows.csv")}));
}

TEST_F(MailProgramTest, AMissingOrFailingMailProgramIsReportedAsNotSent)
{
    const QString attachment = writeFile(QStringLiteral("H1.101"));
    // The -1 case has to come first: installStub leaves its script in the folder, so afterwards an
    // xdg-email would be found.
    for (const int status : {-1, 4, 2}) { // -1: no xdg-email anywhere on the path
        SCOPED_TRACE(status);
        // The path is cut down to the still empty stub folder, which also hides an xdg-email
        // installed on the machine.
        if (status < 0)
            qputenv("PATH", stubs.path().toLocal8Bit());
        else {
            qputenv("PATH", (stubs.path() + QLatin1Char(':')).toLocal8Bit() + savedPath);
            installStub(status);
        }
        ScriptedPrompter prompts;
        // Only the error follows the start message; the question whether the mail was sent is not
        // expected when the program fails.
        prompts.expectInformation(kWillStart).expectError(kCannotStart);
        EXPECT_FALSE(transfer.SendMail(QStringLiteral("centre@test.example"), QStringLiteral("S"),
                                       {}, {attachment}));
    }
}

} // namespace
} // namespace qw::test

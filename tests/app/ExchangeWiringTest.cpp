#include "app/ExchangeWiring.h"
#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "core/update/UpdateScripts.h"
#include "exchange/exports/CentreUpload.h"
#include "exchange/exports/DataCopy.h"
#include "exchange/exports/ExportFiles.h"
#include "exchange/ui/DataTransFrame.h"
#include "exchange/ui/DataTransHooks.h"
#include "exchange/ui/UploadToFerrowick.h"
#include "platform/Progress.h"
#include "shell/maintenance/ColumnFiles.h"
#include "shell/ui/Options.h"
#include "support/FakeHost.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFarm.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qw;

namespace {

class ExchangeWiringTest : public ::testing::Test {
protected:
    ExchangeWiringTest()
    {
        wiring.currentHerd = [] { return QStringLiteral("H1"); };
        wiring.endProgram = [] {};
    }
    ~ExchangeWiringTest() override
    {
        DataTransPageHooks::transfer = {};
        DataTransPageHooks::importCowData = {};
        DataTransPageHooks::importInternetBackup = {};
        DataTransPageHooks::importBullData = {};
        DataTransPageHooks::exportDIF = {};
        DataTransPageHooks::sendInCalf = {};
        DataTransPageHooks::exportToOtherPackage = {};
        DataTransPageHooks::electronicRegistration = {};
        DataTransPageHooks::importNewHerd = {};
        DataTransPageHooks::importFromOtherPackage = {};
        DataTransPageHooks::copyCows = {};
        DataTransPageHooks::importCowsFromAnotherQuillowen = {};
        exports::addressBookSender() = {};
        exports::dataCopyUploader() = {};
        OptionsDialogHooks::OpenSqlConsole = {};
        UpdateScripts::ColumnEditorCommand = {};
    }

    static void write(const QString &file, const QByteArray &text)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }

    test::TestFarm farm;
    ExchangeWiring wiring;
};

std::vector<QAction *> allItems(QToolButton *button)
{
    std::vector<QAction *> items;
    std::function<void(QMenu *)> walk = [&](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (action->menu())
                walk(action->menu());
            else
                items.push_back(action);
        }
    };
    walk(button->menu());
    return items;
}

// Once the program's operations are in place, every button and menu item of the page can be
// used: nothing waits on an operation left empty.
TEST_F(ExchangeWiringTest, EveryDataTransferButtonIsEnabledOnceWired)
{
    test::FakeHost host;
    SilentProgress progress;
    TfraDataTrans page{&host, &progress, nullptr};
    EXPECT_FALSE(page.btnExportDIF->isEnabled());

    wireDataTransfer(wiring);
    page.pageShown();
    // The hidden backup import shows after a right click on its button.
    emit page.btnImportCowData->customContextMenuRequested({});

    for (QToolButton *button : page.findChildren<QToolButton *>()) {
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
        if (!button->menu())
            continue;
        for (QAction *item : allItems(button)) {
            EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
        }
    }
    EXPECT_TRUE(exports::addressBookSender());
    EXPECT_TRUE(exports::dataCopyUploader());
}

// The matings, pregnancy-test and calvings imports close as they do after an import when their
// file dialog is cancelled: the groups are recounted, and the calvings and 108 matings say they
// finished. The matings question names the optional columns.
TEST_F(ExchangeWiringTest, CancelledEventImportsStillCloseTheirWay)
{
    wireDataTransfer(wiring);
    const QString intoHerd = QStringLiteral(
        "*** Please make a backup before continuing. ***\r\rThis will import into the current herd : H1\r\r");
    const struct {
        const char *entry;
        QString question;
        const char *dialog;
        QString closing;
    } cases[] = {
        {"Matings/MS Excel csv File",
         QStringLiteral("Import Mating Data From csv File\r\r") + intoHerd
             + QStringLiteral(
                 "Mandatory Cow Identifier Columns : CowID or RFID\r\rMandatory Data Column Titles : MatingDate, "
                 "MatingSireID\r\rOptional Data Column Titles : MatingDate2, MatingSireID2,...\rup to... "
                 "MatingDate9, MatingSireID9\r\rContinue?"),
         "Import Matings",
         {}},
        {"Matings/DIF 108 File",
         {},
         "Import Matings",
         QStringLiteral("Finished Importing Matings.")},
        {"Preg Test",
         QStringLiteral("Import Preg Test Data From csv File\r\r") + intoHerd
             + QStringLiteral(
                 "Mandatory Cow Identifier Columns : CowID or RFID\r\rMandatory Data Column Titles : "
                 "PregTestDate, ConceptionDate\r\rIf ConceptionDate is blank then cow will be Preg Tested "
                 "EMPTY\r\rContinue?"),
         "Import Preg Test",
         {}},
        {"Calvings",
         QStringLiteral("Import Calvings From csv File\r\r") + intoHerd
             + QStringLiteral(
                 "Mandatory Column Titles :\rCowID\rCalvingDate\r\rOptional Column Titles :\rCalvingType "
                 "(Default CN)\rCalvingSireID\rCalfSex Default M (If Calf ID Supplied F)\rCalfSize Default "
                 "N\rCalfFate Default S (If Calf ID Supplied L)\rCalfID\rCalfID2\r\rContinue?"),
         "Import Calvings", QStringLiteral("Finished Importing Calvings.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"),
                    QStringLiteral("N"));
        test::ScriptedPrompter prompts;
        if (!c.question.isEmpty())
            prompts.expectYesNo(c.question, Prompter::Answer::Yes);
        prompts.expectOpenFile(QLatin1String(c.dialog), {});
        if (!c.closing.isEmpty())
            prompts.expectInformation(c.closing);
        DataTransPageHooks::importCowData(QLatin1String(c.entry));
        prompts.verify();
        EXPECT_EQ(ReadConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), {}),
                  QStringLiteral("Y"));
    }
    // Declining the question ends the entry with nothing done.
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), QStringLiteral("N"));
    test::ScriptedPrompter prompts;
    prompts.expectYesNo(cases[3].question, Prompter::Answer::No);
    DataTransPageHooks::importCowData(QStringLiteral("Calvings"));
    EXPECT_EQ(ReadConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), {}),
              QStringLiteral("N"));
}

// The cow-list picker before a copy or move is titled like the menu item that opened it.
TEST_F(ExchangeWiringTest, TheCowPickerIsTitledLikeItsMenuItem)
{
    wireDataTransfer(wiring);
    for (const bool move : {false, true}) {
        QStringList texts;
        QTimer::singleShot(0, [&texts] {
            (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; });
            auto *picker = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            for (const QLabel *label : picker->findChildren<QLabel *>())
                texts << label->text();
            picker->reject();
        });
        DataTransPageHooks::copyCows(move);
        EXPECT_TRUE(texts.contains(move ? QStringLiteral("Move Cows To Another Quillowen")
                                        : QStringLiteral("Copy Cows To Another Quillowen")))
            << texts.join(QLatin1Char('|')).toStdString();
    }
}

// Runs work on the data-copy window once it shows, as the farmer's keys would reach it.
void onDataCopyWindow(std::function<void(TfrmUploadToFerrowick &)> work)
{
    QTimer::singleShot(0, [work] {
        (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; });
        auto *window = qobject_cast<TfrmUploadToFerrowick *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        work(*window);
        if (window->isVisible())
            window->reject();
    });
}

// The copy offered after a backup leaves the computer only on purpose: the Enter that closes the
// backup's message once too often presses Cancel and starts no transfer; a click on Send or Alt+S
// sends. Without an address to send to, the window says so and has no Send at all.
TEST_F(ExchangeWiringTest, TheDataCopyOfferSendsOnlyOnPurpose)
{
    wireDataTransfer(wiring);
    QStringList uploaded;
    exports::dataCopyUploader() = [&uploaded](const QString &zip) {
        uploaded << zip;
        return true;
    };
    WriteConfig(QStringLiteral("FTP"), QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
    const QDir upload(exports::uploadFolder());
    const auto archives = [&upload] {
        return upload.entryList({QStringLiteral("*.zip")}, QDir::Files);
    };

    bool cancelHadTheFocus = false;
    onDataCopyWindow([&](TfrmUploadToFerrowick &window) {
        QWidget *focus = window.focusWidget();
        cancelHadTheFocus = focus == window.btnCancel;
        QTest::keyClick(focus ? focus : &window, Qt::Key_Return);
    });
    DataTransPageHooks::transfer.offerDataCopy();
    EXPECT_TRUE(cancelHadTheFocus);
    EXPECT_TRUE(uploaded.isEmpty());
    EXPECT_TRUE(archives().isEmpty()) << "no copy is even built";

    onDataCopyWindow([](TfrmUploadToFerrowick &window) {
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
        QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
        // A mnemonic presses its button a moment later, as a click shows.
        (void)QTest::qWaitFor([&window] { return !window.isVisible(); }, 2000);
    });
    DataTransPageHooks::transfer.offerDataCopy();
    EXPECT_EQ(uploaded.size(), 1);

    // No host to send to: the window says so in words, and neither a click nor Alt+S can send.
    uploaded.clear();
    WriteConfig(QStringLiteral("FTP"), QStringLiteral("Host"), QString());
    QString said;
    bool sendOffered = true;
    onDataCopyWindow([&](TfrmUploadToFerrowick &window) {
        said = window.lblNoAddress->isVisible() ? window.lblNoAddress->text() : QString();
        sendOffered = window.btnSend->isVisible();
        QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(&window, Qt::Key_Return);
        (void)QTest::qWaitFor([&window] { return !window.isVisible(); }, 500);
    });
    DataTransPageHooks::transfer.offerDataCopy();
    EXPECT_EQ(said,
              QStringLiteral(
                  "No address is set to send the copy of your data to.\n\nEnter the FTP host under "
                  "Help, Diary & Settings, Cloud Backup Settings."));
    EXPECT_FALSE(sendOffered);
    EXPECT_TRUE(uploaded.isEmpty());
}

// The update scripts' column-editor commands change the report definitions of the data folder:
// a mask is set only where the column exists, and a report name cannot leave its folder.
TEST_F(ExchangeWiringTest, ColumnEditorCommandsReachTheReportDefinitions)
{
    wireMaintenance(wiring);
    ASSERT_TRUE(UpdateScripts::ColumnEditorCommand);
    ASSERT_TRUE(OptionsDialogHooks::OpenSqlConsole);

    const QDir reports(QDir(DataPath).filePath(QStringLiteral("Reports")));
    ASSERT_TRUE(QDir().mkpath(reports.path()));
    const QString withColumn = reports.filePath(QStringLiteral("Aaa.ini"));
    const QString without = reports.filePath(QStringLiteral("Bbb.Ini"));
    write(withColumn, "[Settings]\r\nTitle=A\r\n[Columns]\r\nPosition=0\r\nMask=0\r\n");
    write(without, "[Settings]\r\nTitle=B\r\n[Other]\r\nPosition=0\r\n");

    UpdateScripts::ColumnEditorCommand({QStringLiteral("AddMaskReports"), QStringLiteral("Columns"),
                                        QStringLiteral("Mask"), QStringLiteral("0.00")});
    EXPECT_EQ(IniReadData(withColumn, QStringLiteral("Columns"), QStringLiteral("Mask"), {}),
              QStringLiteral("0.00"));
    EXPECT_FALSE(IniSectionExists(without, QStringLiteral("Columns")));

    UpdateScripts::ColumnEditorCommand({QStringLiteral("AddKey"), QStringLiteral("Bbb"),
                                        QStringLiteral("Other"), QStringLiteral("Width"),
                                        QStringLiteral("40")});
    EXPECT_EQ(IniReadData(without, QStringLiteral("Other"), QStringLiteral("Width"), {}),
              QStringLiteral("40"));
    EXPECT_ANY_THROW(UpdateScripts::ColumnEditorCommand(
        {QStringLiteral("AddKey"), QStringLiteral("../Escape"), QStringLiteral("S"),
         QStringLiteral("K"), QStringLiteral("V")}));
    EXPECT_FALSE(QFile::exists(QDir(DataPath).filePath(QStringLiteral("Escape.Ini"))));
}

} // namespace

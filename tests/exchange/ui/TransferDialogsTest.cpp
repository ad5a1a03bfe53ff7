/*
 * Drives the transfer window and the mail, upload and FTP location dialogs without a person at the
 * screen, by setting their widgets and saving or clicking buttons. The TestFarm or TempFolders
 * object comes before the dialog in each test, because the mail and FTP dialogs show stored values
 * as soon as they are built. The results are then read back from where they landed, such as the
 * log file, the mail settings, the DataTrans table or the configuration.
 */
#include "core/Common.h"
#include "exchange/transfer/AddressBook.h"
#include "exchange/transfer/InternetTransfer.h"
#include "exchange/ui/Internet.h"
#include "exchange/ui/MailSetup.h"
#include "exchange/ui/SetFTPLocation.h"
#include "exchange/ui/UploadSettings.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFarm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// The abort request is a flag that the button sets and the next show() clears, so a transfer
// started later in the same window does not begin as aborted.
TEST(TransferWindow, LogsWhileShownAndAbortsWithItsButton)
{
    TestFarm farm;
    TfrmInternet window;
    window.show();
    window.ShowMsg(QStringLiteral("Sending File : H1.001"), true, true, false);
    EXPECT_EQ(window.findChild<QListWidget *>(QStringLiteral("lbLog"))->count(), 1);
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral(" &Abort Transfer"))
            b->click();
    EXPECT_TRUE(window.transfer().abortTransfer());
    window.hide();
    const QString log = TempFolders::readFile(window.transfer().logFileName());
    EXPECT_TRUE(log.startsWith(QString(103, QLatin1Char('-'))));
    EXPECT_TRUE(log.contains(QStringLiteral(" Sending File : H1.001")));
    window.show(); // showing again clears the abort request
    EXPECT_FALSE(window.transfer().abortTransfer());
}

TEST(TransferWindow, ShownOverAModalListItTakesTheInputUntilClosed)
{
    TestFarm farm;
    TfrmInternet window;
    QDialog list; // the upload list, open while it sends
    list.setWindowModality(Qt::ApplicationModal);
    list.show();
    // Qt blocks input to other windows while an application-modal dialog is open, so showWindow()
    // has to make the window modal itself to come out on top of the list.
    window.transfer().showWindow(true);
    EXPECT_EQ(QApplication::activeModalWidget(), &window)
        << "Abort and Close must not be blocked by the list";
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral(" &Close"))
            b->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), &list);
    list.hide();
    window.transfer().showWindow(true); // from the page, with no dialog open
    // The modality taken for the list must not stick: a window left modal here would block the
    // page behind it.
    EXPECT_EQ(window.windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    window.hide();
}

TEST(MailSetupDialog, ProviderFillsTheServerAndUntickedAuthenticationClearsTheLogin)
{
    TestFarm farm;
    farm.exec(QStringLiteral(
        "INSERT INTO MailServers (ISP, Server) VALUES ('Farmnet', 'smtp.farmnet.example')"));
    MailSettings stored;
    stored.server = QStringLiteral("old.example");
    stored.authenticate = true;
    stored.userName = QStringLiteral("jo");
    stored.password = QStringLiteral("pw");
    stored.save(mailSettingsFile());

    TfrmMailSetup setup;
    EXPECT_EQ(setup.edtUser->text(), QStringLiteral("jo"));
    const int farmnet = setup.cbProvider->findText(QStringLiteral("Farmnet"));
    ASSERT_GE(farmnet, 0);
    setup.cbProvider->setCurrentIndex(farmnet);
    // setCurrentIndex() alone does not send activated(), which Qt keeps for a choice made by the
    // user, so the test emits it to make the dialog look up the provider's server.
    emit setup.cbProvider->activated(farmnet);
    EXPECT_EQ(setup.edtServer->text(), QStringLiteral("smtp.farmnet.example"));
    setup.ckbAuthenticate->setChecked(false);
    setup.save();
    const MailSettings saved = MailSettings::load(mailSettingsFile());
    EXPECT_EQ(saved.server, QStringLiteral("smtp.farmnet.example"));
    EXPECT_FALSE(saved.authenticate);
    EXPECT_TRUE(saved.userName.isEmpty());
    EXPECT_TRUE(saved.password.isEmpty());
}

TEST(AddEditUploadSetting, AFailedSaveKeepsTheDialogOpen)
{
    TestFarm farm;
    TfrmAddEditUploadSetting dialog(0);
    ScriptedPrompter prompts;
    prompts.expectError(QStringLiteral("Herd Recording Centre Name Can Not Be Left Blank."));
    EXPECT_FALSE(dialog.Save());
    dialog.edtCentreName->setText(QStringLiteral("Centre"));
    dialog.rbFTP->setChecked(true);
    dialog.edtHost->setText(QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(dialog.Save());
    // A port left blank must be stored as Null. IIf turns Null into the text 'null', which tells
    // it apart from an empty string or a zero.
    EXPECT_EQ(
        farm.scalar(QStringLiteral(
            "SELECT IIf(IsNull(Port), 'null', Port) FROM DataTrans WHERE CentreName = 'Centre'")),
        QStringLiteral("null"));
    EXPECT_EQ(
        farm.scalar(QStringLiteral("SELECT Method FROM DataTrans WHERE CentreName = 'Centre'")),
        QStringLiteral("F"));
}

TEST(SetFTPLocationDialog, AMissingSwitchShowsTickedAndSavesY)
{
    TempFolders folders;
    TfrmSetFTPLocation dialog;
    // Nothing has been written for the switch yet, so ticked is the default, and saving turns that
    // default into a stored Y.
    EXPECT_TRUE(dialog.ckbUploadToMaker->isChecked());
    EXPECT_EQ(dialog.edtPort->text(), QStringLiteral("21"));
    EXPECT_TRUE(dialog.Save());
    EXPECT_EQ(
        ReadConfig(QStringLiteral("Settings"), QStringLiteral("UploadToFerrowick"), QString()),
        QStringLiteral("Y"));
    EXPECT_EQ(ReadConfig(QStringLiteral("FTP"), QStringLiteral("SendUsing"), QString()),
              QStringLiteral("FTP"));
}

} // namespace
} // namespace qw::test

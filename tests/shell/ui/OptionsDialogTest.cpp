/*
 * Drives the options dialog and the change log window, looking up menu entries by their text and
 * boxes and buttons by object name. Messages and answers are queued on a ScriptedPrompter before
 * the action that raises them. Outcomes are then read from outside the dialog: the stored
 * settings, the Cow table, the gauge or the dated copy on disk. Ending the program goes through a
 * hook, so the test can record it and carry on.
 */
#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/maintenance/Maintenance.h"
#include "platform/Progress.h"
#include "shell/ui/Options.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"

#include "support/QtPrinting.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace qw;
using qw::test::ScriptedPrompter;
using qw::test::SmallFarm;

namespace {

// Separators are returned as "-", so they count towards the sizes compared below and can also be
// counted on their own.
QStringList visibleEntries(QMenu *menu)
{
    QStringList entries;
    for (QAction *item : menu->actions())
        if (item->isVisible())
            entries << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return entries;
}

TEST(OptionsDialog, TheRightButtonRevealsEveryMaintenanceEntry)
{
    SmallFarm farm;
    ScriptedPrompter prompts;
    TfrmOptions dialog({});
    EXPECT_EQ(visibleEntries(dialog.specialUpdatesMenu()).size(), 8);
    prompts.expectInformation(
        "*** Oki Doki ***\r\rYou now have access to the risky stuff.\r\rBe careful now. "
        "Don't be pressing buttons without knowing what they do.\r\rYou have been warned.");
    dialog.revealRiskyEntries();
    const QStringList all = visibleEntries(dialog.specialUpdatesMenu());
    // The 19 include the two separators, leaving 17 named entries.
    EXPECT_EQ(all.size(), 19);
    EXPECT_EQ(all.count("-"), 2);
    EXPECT_EQ(all.last(), "Add UUID's to Drugs");
}

// A long rebuild shows its steps on the gauge window and ends with a word.
TEST(OptionsDialog, ThePedigreeRebuildShowsItsProgressAndEndsWithAWord)
{
    SmallFarm farm;
    farm.folders().copyShippedFiles();
    ScriptedPrompter prompts;
    // Stands in for the gauge window. A status is recorded only while the gauge is visible, so a
    // step announced before show() does not count as seen. The shown flag stays set after the
    // gauge is hidden, which lets the test tell "opened and closed" from "never opened".
    struct Watched : SilentProgress {
        QStringList seen;
        bool shown = false;
        void setStatus(const QString &text) override
        {
            // The base class is still called so that its own state, including what visible()
            // reports, stays right.
            SilentProgress::setStatus(text);
            if (visible())
                seen << text;
        }
        void show() override
        {
            SilentProgress::show();
            shown = true;
        }
    } gauge;
    // dm is given the address of a local object, so the gauge has to stay alive for as long as dm
    // may use it.
    dm->setGaugeProgress(&gauge);
    TfrmOptions dialog({});
    QAction *build = nullptr;
    for (QAction *item : dialog.specialUpdatesMenu()->actions())
        if (item->text() == "Build All Pedigree")
            build = item;
    // Stops here if no entry carries that text, since the pointer is dereferenced below.
    ASSERT_NE(build, nullptr);
    prompts.expectInformation("All Pedigrees & Inbreeding Rebuilt");
    // The checks follow at once with no waiting, so the rebuild has to finish within this call.
    build->trigger();
    dm->setGaugeProgress(nullptr);
    EXPECT_TRUE(gauge.shown);
    EXPECT_TRUE(gauge.seen.contains("Building Pedigrees")) << gauge.seen.join(", ").toStdString();
    EXPECT_FALSE(gauge.visible());
}

TEST(OptionsDialog, ABadBoxKeepsTheDialogOpenAndWritesNothing)
{
    SmallFarm farm;
    ScriptedPrompter prompts;
    TfrmOptions dialog({});
    // Two good values are entered beside the bad one, to show that a single bad box holds back the
    // others as well.
    dialog.findChild<QLineEdit *>("edYearlingAge")->setText("7");
    dialog.findChild<QLineEdit *>("edHeiferAge")->setText("15");
    dialog.findChild<QLineEdit *>("edDryAge")->setText("3x");
    prompts.expectError(
        QStringLiteral("'3x' is not a valid whole number for \"Heifer -> Dry Cow Age\" (the "
                       "setting DryAge in %1); nothing was saved.")
            .arg(QDir::toNativeSeparators(configFilePath())));
    EXPECT_FALSE(dialog.Save());
    EXPECT_EQ(ReadConfig("Settings", "YearlingAge", "<none>"), "<none>");

    // The same dialog is used again: after a refused save, correcting the one box is enough.
    dialog.findChild<QLineEdit *>("edDryAge")->setText("36");
    EXPECT_TRUE(dialog.Save());
    EXPECT_EQ(ReadConfig("Settings", "DryAge", "<none>"), "36");
}

TEST(OptionsDialog, ClearAllDataNeedsTheDaysSupportCode)
{
    SmallFarm farm;
    farm.addHerd();
    farm.addCow({});
    ScriptedPrompter prompts;
    bool ended = false;
    OptionsDialogHooks hooks;
    // The hook captures a local by reference, so that variable must outlive the dialog that may
    // call it.
    hooks.endProgram = [&ended] { ended = true; };
    TfrmOptions dialog(hooks);
    auto *clear = dialog.findChild<QPushButton *>("btnClearAll");
    prompts.expectInput("Please Enter Code Provided By Quillowen Support", QString("123"));
    prompts.expectInformation("Incorrect Code.");
    clear->click();
    // After the wrong code the cow must still be there, and the same button can be tried again.
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Cow").toInt(), 1);

    // The right code is worked out from the farm's own date, not the computer's, so the test does
    // not depend on the day it runs.
    prompts.expectInput("Please Enter Code Provided By Quillowen Support",
                        maintenance::SupportCode(farm.today()));
    prompts.expectInformation("All Files Cleared. Quillowen will now close.");
    clear->click();
    EXPECT_TRUE(ended);
    EXPECT_EQ(farm.scalar("SELECT Count(*) FROM Cow").toInt(), 0);
    // The farm as it was is kept as the day's dated copy.
    EXPECT_TRUE(QFileInfo::exists(farm.folders().dataFile("Data/2024-06-15.db")));
}

} // namespace

#include "shell/ui/ChangeLog.h"

#include <QComboBox>
#include <QTextBrowser>

namespace {

TEST(ChangeLogWindow, ShowsTheLogAndStoresTheChoiceAtOnce)
{
    qw::test::TempFolders folders;
    // The log is written before the window is built, because nothing later in the test asks for it
    // to be loaded.
    qw::test::TempFolders::writeFile(folders.programFile("ChangeLog.rtf"),
                                     "{\\rtf1 {\\b Version 2}\\par Faster.\\par}");
    TfrmChangeLog window;
    EXPECT_TRUE(window.reChangeLog->toPlainText().contains("Faster."));
    EXPECT_EQ(window.cbShowAgain->currentText(), "Yes");
    window.cbShowAgain->setCurrentIndex(1);
    // Qt emits activated only when the user picks an item, not on setCurrentIndex, so the test
    // sends the signal itself.
    emit window.cbShowAgain->activated(1);
    // The window is neither closed nor saved first, so the choice must be stored by the signal
    // alone.
    EXPECT_EQ(ReadConfig("Settings", "ShowChangeLog", ""), "No");
}

} // namespace

/*
 * Drives the two cow pickers as a user would, typing into their boxes and choosing rows while
 * exec() runs. The pickers reach the rest of the program through callbacks: locateCow is to make a
 * cow current and putCow receives the cow chosen. The tests supply their own callbacks and note
 * what arrives. The fixture opens dm->qCow on one herd, and that shared query decides which cow
 * counts as current.
 */
#include "core/Tdm.h"
#include "shell/ui/SelectCow.h"
#include "shell/ui/SelectCowName.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"
#include "support/WhenShown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace qw::test {
namespace {

class CowPickersTest : public ::testing::Test {
protected:
    CowPickersTest()
    {
        // The numbers overlap on purpose: "12" occurs in all three, "120" in 1203 alone.
        for (int id : {12, 112, 1203})
            farm.addCow({.cowId = id, .name = QStringLiteral("COW %1").arg(id)});
        dm->qCow.setSql(
            QStringLiteral("SELECT * FROM Cow WHERE HerdCode = '1234567' ORDER BY CowID"));
        dm->qCow.open();
    }
    SmallFarm farm;
};

TEST_F(CowPickersTest, ARowFillsTheEntryBoxesOnlyWhenThatCowBecameCurrent)
{
    TfrmSelectCowName picker;
    picker.currentHerd = [] { return QStringLiteral("1234567"); };
    bool locatorMoves = true;
    picker.locateCow = [&](const QString &, const QString &cowId) {
        return locatorMoves && dm->qCow.locate(QStringLiteral("CowID"), cowId);
    };
    QStringList put;
    picker.putCow = [&](const QString &cowId, const QString &name, const QString &) {
        put << cowId + QLatin1Char(' ') + name;
    };
    // Must be set up before exec(), which does not return until the dialog is closed; the steps
    // run once it is on screen.
    whenShown(&picker, [&] {
        picker.cmbField->setCurrentText(QStringLiteral("Cow ID"));
        // Setting the text in code does not emit activated(), which Qt keeps for a choice by the
        // user, so it is sent by hand.
        emit picker.cmbField->activated(picker.cmbField->currentIndex());
        QTest::keyClicks(picker.edtFind, QStringLiteral("12"));
        ASSERT_EQ(picker.qCowList.recordCount(), 3);
        // Rows count from 0 and the list runs 12, 112, 1203, so row 1 is cow 112.
        picker.RowClicked(1); // 112
    });
    EXPECT_EQ(picker.exec(), QDialog::Accepted);
    EXPECT_EQ(put, QStringList{QStringLiteral("112 COW 112")});

    // A locator that reports the cow found but leaves another cow current fills nothing.
    dm->qCow.locate(QStringLiteral("CowID"), 12);
    locatorMoves = false;
    picker.locateCow = [](const QString &, const QString &) { return true; };
    whenShown(&picker, [&] {
        // The same picker is opened a second time and must not keep the "12" typed before.
        EXPECT_TRUE(picker.edtFind->text().isEmpty());
        QTest::keyClicks(picker.edtFind, QStringLiteral("120"));
        picker.RowClicked(0); // 1203, while 12 stays current
    });
    picker.exec();
    // Still the one entry from the first part.
    EXPECT_EQ(put.size(), 1);
}

TEST_F(CowPickersTest, ACowOfAHiddenHerdIsNamedAndTheCurrentCowStays)
{
    farm.addHerd({.herdCode = QStringLiteral("7654321"), .hidden = true});
    // She shares number 112 with a cow of the visible herd, so a search by number alone would find
    // the wrong animal.
    farm.addCow({.herdCode = QStringLiteral("7654321"),
                 .cowId = 112,
                 .name = QStringLiteral("HIDDEN ONE")});
    dm->qCow.locate(QStringLiteral("CowID"), 12);
    ScriptedPrompter prompts;
    prompts.expectInformation(QStringLiteral("Cow 112 is in herd 7654321, which is hidden.\r\r"
                                             "Show the herd again (Herds) to work with her."));
    TfrmSelectCowName picker;
    QStringList located;
    picker.locateCow = [&](const QString &herd, const QString &cowId) {
        located << herd + QLatin1Char(' ') + cowId;
        return dm->qCow.locate(QStringLiteral("CowID"), cowId);
    };
    picker.putCow = [](const QString &, const QString &, const QString &) {
        FAIL() << "a cow was put";
    };
    whenShown(&picker, [&] {
        // Widens the list beyond the current herd, so that the hidden herd's cow can be found by
        // name.
        picker.cbAllHerds->setChecked(true);
        QTest::keyClicks(picker.edtFind, QStringLiteral("HIDDEN"));
        ASSERT_EQ(picker.qCowList.recordCount(), 1);
        picker.RowClicked(0);
        EXPECT_TRUE(picker.isVisible());
        // The refused choice leaves the picker open, so it is closed here to let exec() return.
        picker.reject();
    });
    picker.exec();
    // The locator must not even be asked: given 112, it would have moved to the other herd's cow.
    EXPECT_TRUE(located.isEmpty());
    EXPECT_EQ(dm->qCow.asInteger(QStringLiteral("CowID")), 12);
}

TEST_F(CowPickersTest, TheNumberPickerTakesDigitsAndStaysOpenForAnUnknownCow)
{
    TfrmSelectCow picker;
    QStringList asked;
    picker.locateCow = [&](const QString &cowId) {
        asked << cowId;
        return cowId == QLatin1String("112");
    };
    whenShown(&picker, [&] {
        // The letter is dropped as it is typed, leaving 99.
        QTest::keyClicks(picker.edtCowID, QStringLiteral("9a9"));
        EXPECT_EQ(picker.edtCowID->text(), QStringLiteral("99"));
        QTest::keyClick(picker.edtCowID, Qt::Key_Return);
        EXPECT_TRUE(picker.isVisible());
        // The refused number stays selected, so that typing replaces it.
        EXPECT_EQ(picker.edtCowID->selectedText(), QStringLiteral("99"));
        picker.edtCowID->clear();
        QTest::keyClicks(picker.edtCowID, QStringLiteral("112"));
        QTest::keyClick(picker.edtCowID, Qt::Key_Return);
    });
    EXPECT_EQ(picker.exec(), QDialog::Accepted);
    // One question for each Return: 99 is refused and the picker stays, 112 is found and closes
    // it.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("99"), QStringLiteral("112")}));
}

} // namespace
} // namespace qw::test

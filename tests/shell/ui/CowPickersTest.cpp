#include "core/Tdm.h"
#include "shell/ui/SelectCow.h"
#include "shell/ui/SelectCowName.h"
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
        for (int id : {12, 112, 1203})
            farm.addCow({.cowId = id, .name = QStringLiteral("COW %1").arg(id)});
        dm->qCow.setSql(QStringLiteral("SELECT * FROM Cow WHERE HerdCode = '1234567' ORDER BY CowID"));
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
    whenShown(&picker, [&] {
        picker.cmbField->setCurrentText(QStringLiteral("Cow ID"));
        emit picker.cmbField->activated(picker.cmbField->currentIndex());
        QTest::keyClicks(picker.edtFind, QStringLiteral("12"));
        ASSERT_EQ(picker.qCowList.recordCount(), 3);
        picker.RowClicked(1); // 112
    });
    EXPECT_EQ(picker.exec(), QDialog::Accepted);
    EXPECT_EQ(put, QStringList{QStringLiteral("112 COW 112")});

    // A locator that reports the cow found but leaves another cow current fills nothing.
    dm->qCow.locate(QStringLiteral("CowID"), 12);
    locatorMoves = false;
    picker.locateCow = [](const QString &, const QString &) { return true; };
    whenShown(&picker, [&] {
        EXPECT_TRUE(picker.edtFind->text().isEmpty());
        QTest::keyClicks(picker.edtFind, QStringLiteral("120"));
        picker.RowClicked(0); // 1203, while 12 stays current
    });
    picker.exec();
    EXPECT_EQ(put.size(), 1);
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
        QTest::keyClicks(picker.edtCowID, QStringLiteral("9a9"));
        EXPECT_EQ(picker.edtCowID->text(), QStringLiteral("99"));
        QTest::keyClick(picker.edtCowID, Qt::Key_Return);
        EXPECT_TRUE(picker.isVisible());
        EXPECT_EQ(picker.edtCowID->selectedText(), QStringLiteral("99"));
        picker.edtCowID->clear();
        QTest::keyClicks(picker.edtCowID, QStringLiteral("112"));
        QTest::keyClick(picker.edtCowID, Qt::Key_Return);
    });
    EXPECT_EQ(picker.exec(), QDialog::Accepted);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("99"), QStringLiteral("112")}));
}

} // namespace
} // namespace qw::test

#include "shell/ui/DateBox.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace qw {
namespace {

const QString NotADate31Feb =
    "'31/02/24' is not a valid date.\r\rPlease type the day, month and year, as in 20/07/24.";

// A window with a box before and after the date box, as a dialog has them.
struct DateWindow {
    explicit DateWindow(bool mayBeEmpty)
    {
        before = new QLineEdit(&window);
        box = newDateBox(&window, mayBeEmpty);
        after = new QLineEdit(&window);
        box->move(0, 30);
        after->move(0, 60);
    }
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    QWidget window;
    QLineEdit *before = nullptr;
    DateEntry *box = nullptr;
    QLineEdit *after = nullptr;
};

// The date a box hands out after the farmer tabs into it, types the text and tabs out.
std::optional<QDate> typed(bool mayBeEmpty, const QDate &shown, const QString &text)
{
    DateWindow w(mayBeEmpty);
    setDateBoxValue(w.box, shown);
    if (!w.show())
        return QDate(1, 1, 1);
    w.before->setFocus();
    QTest::keyClick(w.before, Qt::Key_Tab);
    QWidget *focused = QApplication::focusWidget();
    if (text.isEmpty()) {
        QTest::keyClick(focused, Qt::Key_Delete);
    } else if (text.startsWith(QChar(1))) { // the cursor put into the year, then Ctrl+A
        w.box->setCursorPosition(8);
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused, text.mid(1));
    } else {
        QTest::keyClicks(focused, text);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return w.box->value();
}

TEST(DateBox, ADateIsTypedAsTheFarmerWritesIt)
{
    const struct {
        bool mayBeEmpty;
        QDate shown;
        const char *text;
        std::optional<QDate> expected;
    } cases[] = {
        {true, {}, "20/07/24", QDate(2024, 7, 20)},
        {true, QDate(2023, 1, 1), "20/07/24", QDate(2024, 7, 20)},
        {true, QDate(2023, 1, 1), "5/3/2024", QDate(2024, 3, 5)},
        {false, QDate(2023, 1, 1), "20/07/24", QDate(2024, 7, 20)},
        {true, QDate(2023, 1, 1), "", QDate()},               // emptied: no date
        {false, QDate(2023, 1, 1), "", std::nullopt},         // emptied: not put back
        {false, QDate(2023, 1, 1), "31/02/24", std::nullopt}, // no such day
        {true, QDate(2023, 1, 1),
         "\x01"
         "01/01/22",
         QDate(2022, 1, 1)}, // Ctrl+A first
    };
    test::ScriptedPrompter prompts;
    // Each refusal is told once, though the box is left and then asked for its date.
    prompts.expectWarning("No Date Entered.");
    prompts.expectWarning(NotADate31Feb);
    for (const auto &c : cases)
        EXPECT_EQ(typed(c.mayBeEmpty, c.shown, QString::fromLatin1(c.text)), c.expected)
            << c.text << " over " << c.shown.toString().toStdString();
}

TEST(DateBox, WhatIsTypedCountsOnlyOnceTakenAndTheValueTakesIt)
{
    test::ScriptedPrompter prompts;
    DateWindow w(false);
    setDateBoxValue(w.box, QDate(2023, 1, 1));
    ASSERT_TRUE(w.show());
    QSignalSpy changed(w.box, &DateEntry::dateChanged);
    w.box->setFocus();
    w.box->selectAll();
    // On the way to 20/07/24 the text passes "20/07" and "200724"-like parts: none of them counts.
    QTest::keyClicks(w.box, "20/07/2");
    EXPECT_EQ(changed.count(), 0);
    // A save asking now, with the focus still in the box (Alt+S), is refused, not given a guess.
    prompts.expectWarning(
        "'20/07/2' is not a valid date.\r\rPlease type the day, month and year, as in 20/07/24.");
    EXPECT_EQ(w.box->value(), std::nullopt);
    QApplication::processEvents();
    // The focus is back in the box with the text selected, for the farmer to type over or mend.
    EXPECT_TRUE(w.box->hasFocus());
    EXPECT_EQ(w.box->selectedText(), "20/07/2");
    QTest::keyClick(w.box, Qt::Key_End);
    QTest::keyClick(w.box, Qt::Key_4);
    EXPECT_EQ(w.box->value(), QDate(2024, 7, 20));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toDate(), QDate(2024, 7, 20));
    EXPECT_EQ(w.box->text(), "20/07/2024");

    // Enter on a text that is no date goes no further; on a date it takes it and moves on.
    w.box->selectAll();
    QTest::keyClicks(w.box, "31/02/24");
    prompts.expectWarning(NotADate31Feb);
    QTest::keyClick(w.box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(w.box->hasFocus());
    EXPECT_EQ(changed.count(), 1);
}

TEST(DateBox, ShowingADateLeavesATextBeingTyped)
{
    DateWindow w(true);
    setDateBoxValue(w.box, QDate(2024, 5, 1));
    w.box->setText("3/5/2");
    w.box->setDateIfChanged(QDate(2024, 5, 1));
    EXPECT_EQ(w.box->text(), "3/5/2");
    w.box->setDateIfChanged(QDate(2024, 6, 1));
    EXPECT_EQ(w.box->text(), "01/06/2024");
}

// A half-typed date never holds the farmer in a dialog: Cancel and Escape leave it, telling nothing
// and saving nothing; Tab still refuses.
TEST(DateBox, CancelAndEscapeLeaveAHalfTypedDate)
{
    for (const bool byEscape : {false, true}) {
        test::ScriptedPrompter prompts;
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        DateEntry *box = newDateBox(&dialog, false);
        auto *cancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
        cancel->setAutoDefault(false);
        layout->addWidget(box);
        layout->addWidget(cancel);
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
        setDateBoxValue(box, QDate(2024, 3, 31));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "31/02/24");
        if (byEscape) {
            // Refused once on Enter, then the farmer gives up.
            prompts.expectWarning(NotADate31Feb);
            QTest::keyClick(box, Qt::Key_Return);
            QApplication::processEvents();
            ASSERT_TRUE(box->hasFocus());
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        QApplication::processEvents();
        EXPECT_FALSE(dialog.isVisible()) << (byEscape ? "Escape" : "Cancel");
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

} // namespace
} // namespace qw

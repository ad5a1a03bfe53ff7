#include "shell/ui/DateBox.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace qw {
namespace {

// The date a box holds after the farmer tabs into it, types the text and tabs out.
QDate typed(bool mayBeEmpty, const QDate &shown, const QString &text)
{
    QWidget window;
    auto *before = new QLineEdit(&window);
    DateEntry *box = newDateBox(&window, mayBeEmpty);
    auto *after = new QLineEdit(&window);
    before->move(0, 0);
    box->move(0, 30);
    after->move(0, 60);
    setDateBoxValue(box, shown);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QWidget *focused = QApplication::focusWidget();
    if (text.isEmpty()) {
        QTest::keyClick(focused, Qt::Key_Delete);
    } else if (text.startsWith(QChar(1))) { // the cursor put into the year, then Ctrl+A
        box->setCursorPosition(8);
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused, text.mid(1));
    } else {
        QTest::keyClicks(focused, text);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return dateBoxValue(box);
}

TEST(DateBox, ADateIsTypedAsTheFarmerWritesIt)
{
    const struct {
        bool mayBeEmpty;
        QDate shown;
        const char *text;
        QDate expected;
    } cases[] = {
        {true, {}, "20/07/24", QDate(2024, 7, 20)},
        {true, QDate(2023, 1, 1), "20/07/24", QDate(2024, 7, 20)},
        {true, QDate(2023, 1, 1), "5/3/2024", QDate(2024, 3, 5)},
        {false, QDate(2023, 1, 1), "20/07/24", QDate(2024, 7, 20)},
        {true, QDate(2023, 1, 1), "", QDate()},                  // emptied with Delete
        {false, QDate(2023, 1, 1), "31/02/24", QDate(2023, 1, 1)}, // no such day: kept
        {true, QDate(2023, 1, 1), "\x01" "01/01/22", QDate(2022, 1, 1)}, // Ctrl+A first
    };
    test::ScriptedPrompter prompts;
    prompts.expectWarning("'31/02/24' is not a valid date.\r\rPlease type the day, month and year, as in 20/07/24.");
    for (const auto &c : cases)
        EXPECT_EQ(typed(c.mayBeEmpty, c.shown, QString::fromLatin1(c.text)), c.expected)
            << c.text << " over " << c.shown.toString().toStdString();
}

} // namespace
} // namespace qw

/*
 * Puts real message boxes on screen and answers them from a timer, because a prompter call returns
 * only once its box is closed. A test first arms BoxAnswerer, then asks the question; the timer
 * fires inside the box's own event loop, and the answer comes back as the call's result.
 */
#include "platform/ui/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using qw::Prompter;

namespace {

// Answers the message box that the prompter is about to show, noting what it showed.
struct BoxAnswerer {
    QString title, text;
    // Call this before the prompter, never after. The zero timer waits for the next event loop,
    // which is the one the box runs; the title and text are read before the click closes the box.
    void clickWhenShown(QMessageBox::StandardButton button)
    {
        QTimer::singleShot(0, [this, button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            box->button(button)->click();
        });
    }
    // Sends Enter to the box and not to a button, so the box's default button decides the answer.
    void pressEnterWhenShown()
    {
        QTimer::singleShot(0, [] {
            QWidget *box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Return);
        });
    }
};

} // namespace

TEST(QtPrompter, ShowsTheTextWithLineBreaksUnderTheApplicationTitle)
{
    // The display name belongs to the whole application, so it is put back at the end for later
    // tests.
    const QString savedName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName("Quillowen");
    qw::QtPrompter prompter;
    BoxAnswerer answerer;

    answerer.clickWhenShown(QMessageBox::No);
    // Each carriage return becomes a line feed: "\r\r" must show as "\n\n", a blank line between
    // the two sentences.
    EXPECT_EQ(
        prompter.yesNoCancel(qw::Risk::Harmless, "You have used Quillowen 5 times\r\rBackup now?"),
        Prompter::Answer::No);
    EXPECT_EQ(answerer.title, "Quillowen");
    EXPECT_EQ(answerer.text, "You have used Quillowen 5 times\n\nBackup now?");

    answerer.clickWhenShown(QMessageBox::NoToAll);
    EXPECT_EQ(prompter.yesNoNoToAll(qw::Risk::Harmless, "Replace?"), Prompter::Answer::NoToAll);

    // A warning that goes on only when the farmer says so offers Yes and Cancel, no No.
    answerer.clickWhenShown(QMessageBox::Cancel);
    EXPECT_EQ(prompter.yesCancel(qw::Risk::Harmless, "Do you wish to continue?"),
              Prompter::Answer::Cancel);
    answerer.clickWhenShown(QMessageBox::Yes);
    EXPECT_EQ(prompter.yesCancel(qw::Risk::Harmless, "Do you wish to continue?"),
              Prompter::Answer::Yes);

    answerer.clickWhenShown(QMessageBox::Ok);
    prompter.information("Done.");
    EXPECT_EQ(answerer.text, "Done.");
    QGuiApplication::setApplicationDisplayName(savedName);
}

// A stray Enter on a question whose Yes deletes or overwrites keeps the records; on a harmless
// one it goes on.
TEST(QtPrompter, EnterGivesTheSafeAnswerToADestructiveQuestion)
{
    using qw::Risk;
    using A = Prompter::Answer;
    qw::QtPrompter prompter;
    // Enter means Yes in every harmless case. In a destructive one it means Cancel where the box
    // has that button, otherwise No; with No to All on offer it still refuses just the one item.
    const struct {
        const char *box;
        std::function<A(Risk)> ask;
        A harmless, destructive;
    } cases[] = {
        {"Yes/No", [&](Risk r) { return prompter.yesNo(r, "Delete?"); }, A::Yes, A::No},
        {"Yes/Cancel", [&](Risk r) { return prompter.yesCancel(r, "Clear all?"); }, A::Yes,
         A::Cancel},
        {"Yes/No/Cancel", [&](Risk r) { return prompter.yesNoCancel(r, "Delete the row?"); },
         A::Yes, A::Cancel},
        {"Yes/No/No to All", [&](Risk r) { return prompter.yesNoNoToAll(r, "Replace?"); }, A::Yes,
         A::No},
    };
    BoxAnswerer answerer;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        // One arming answers one box, so it is repeated before the second question.
        answerer.pressEnterWhenShown();
        EXPECT_EQ(c.ask(Risk::Harmless), c.harmless);
        answerer.pressEnterWhenShown();
        EXPECT_EQ(c.ask(Risk::Destructive), c.destructive);
    }
}

#include "platform/ui/QtPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using qw::Prompter;

namespace {

// Answers the message box that the prompter is about to show, noting what it showed.
struct BoxAnswerer {
    QString title, text;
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
};

} // namespace

TEST(QtPrompter, ShowsTheTextWithLineBreaksUnderTheApplicationTitle)
{
    const QString savedName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName("Quillowen");
    qw::QtPrompter prompter;
    BoxAnswerer answerer;

    answerer.clickWhenShown(QMessageBox::No);
    EXPECT_EQ(prompter.yesNoCancel("You have used Quillowen 5 times\r\rBackup now?"),
              Prompter::Answer::No);
    EXPECT_EQ(answerer.title, "Quillowen");
    EXPECT_EQ(answerer.text, "You have used Quillowen 5 times\n\nBackup now?");

    answerer.clickWhenShown(QMessageBox::NoToAll);
    EXPECT_EQ(prompter.yesNoNoToAll("Replace?"), Prompter::Answer::NoToAll);

    // A warning that goes on only when the farmer says so offers Yes and Cancel, no No.
    answerer.clickWhenShown(QMessageBox::Cancel);
    EXPECT_EQ(prompter.yesCancel("Do you wish to continue?"), Prompter::Answer::Cancel);
    answerer.clickWhenShown(QMessageBox::Yes);
    EXPECT_EQ(prompter.yesCancel("Do you wish to continue?"), Prompter::Answer::Yes);

    answerer.clickWhenShown(QMessageBox::Ok);
    prompter.information("Done.");
    EXPECT_EQ(answerer.text, "Done.");
    QGuiApplication::setApplicationDisplayName(savedName);
}

/*
 * Checks the keyboard handling and title picture of EditDialog through a small dialog derived from
 * it. Enter moves the focus forward and Esc moves it back, with each move reported to focusLeft().
 * The picture is looked up by name in the Settings folder, and its label is hidden when there is
 * no such file.
 */
#include "shell/ui/EditDialog.h"

#include "support/TempFolders.h"
#include "support/WhenShown.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::test;

namespace {

class ThreeBoxes final : public EditDialog {
public:
    ThreeBoxes()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(titlePictureLabel());
        save = new QPushButton("&Save", this);
        save->setAutoDefault(false);
        layout->addWidget(save); // a button first: the first box still gets the focus
        // A reference to the pointer, so that the loop fills the member array itself.
        for (QLineEdit *&box : boxes) {
            box = new QLineEdit(this);
            layout->addWidget(box);
        }
        setTabOrder(save, boxes[0]);
        setTabOrder(boxes[0], boxes[1]);
        setTabOrder(boxes[1], boxes[2]);
    }
    QPushButton *save = nullptr;
    QLineEdit *boxes[3] = {};
    QList<std::pair<QWidget *, QWidget *>> left;

protected:
    // Keeps the moves in order as pairs of the box left and the box entered.
    void focusLeft(QWidget *from, QWidget *to) override { left.append(std::make_pair(from, to)); }
};

TEST(EditDialog, EnterAndEscMoveTheFocusAndEscNeverCloses)
{
    ThreeBoxes dialog;
    bool stillOpen = false;
    whenShown(&dialog, [&] {
        EXPECT_EQ(QApplication::focusWidget(), dialog.boxes[0]);
        // Return and the keypad's Enter are different keys in Qt, so each is pressed once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), dialog.boxes[1]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        EXPECT_EQ(QApplication::focusWidget(), dialog.boxes[2]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Two presses undo the two moves forward, from the third box to the first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), dialog.boxes[0]);
        // Noted before reject(), because the dialog is closed by the time exec() returns.
        stillOpen = dialog.isVisible();
        dialog.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(stillOpen);
    // Two moves forward and two back; closing the dialog adds none.
    ASSERT_EQ(dialog.left.size(), 4);
    EXPECT_EQ(dialog.left[0], std::make_pair(static_cast<QWidget *>(dialog.boxes[0]),
                                             static_cast<QWidget *>(dialog.boxes[1])));
}

TEST(EditDialog, TitlePictureComesFromTheSettingsFolder)
{
    TempFolders folders;
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QDir().mkpath(folders.programFile("Settings"));
    // PNG data under a .bmp name: the picture must be recognised by its content, not its
    // extension.
    ASSERT_TRUE(picture.save(folders.programFile("Settings/DrugAdd.bmp"), "PNG"));

    ThreeBoxes dialog;
    dialog.setTitlePicture("DrugAdd.bmp");
    // The dialog is never shown, so isVisible() would be false in any case; isHidden() tells
    // whether the label itself was hidden.
    EXPECT_FALSE(dialog.titlePictureLabel()->isHidden());
    EXPECT_EQ(dialog.titlePictureLabel()->pixmap().size(), QSize(16, 8));
    EXPECT_TRUE(dialog.titlePictureFile().endsWith("DrugAdd.bmp"));

    dialog.setTitlePicture("Missing.bmp");
    EXPECT_TRUE(dialog.titlePictureLabel()->isHidden());
    EXPECT_TRUE(dialog.titlePictureFile().isEmpty());
}

} // namespace

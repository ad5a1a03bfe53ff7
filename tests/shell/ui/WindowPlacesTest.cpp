#include "shell/ui/WindowPlaces.h"

#include "support/TempFolders.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qw;

namespace {

QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

class SampleDialog : public QDialog {
public:
    SampleDialog()
    {
        setObjectName(QStringLiteral("frmSample"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Drug Receipt"), this));
    }
};

} // namespace

TEST(WindowPlaces, TheMainWindowOpensWhereItWasLeftAndMaximisedWhereThatCannotBe)
{
    test::TempFolders folders; // the user's settings, in a folder of their own
    const QRect area = screenArea();
    const QRect half(area.left() + 20, area.top() + 30, area.width() / 2, area.height() / 2);
    {
        QMainWindow firstRun;
        showMainWindowAtStoredPlace(firstRun);
        EXPECT_TRUE(firstRun.isMaximized());
        firstRun.showNormal();
        firstRun.setGeometry(half);
        storeMainWindowPlace(firstRun);
    }
    {
        QMainWindow nextRun;
        showMainWindowAtStoredPlace(nextRun);
        EXPECT_FALSE(nextRun.isMaximized());
        EXPECT_EQ(nextRun.geometry(), half);
        // Left maximised: maximised again.
        nextRun.showMaximized();
        storeMainWindowPlace(nextRun);
    }
    {
        QMainWindow maximised;
        showMainWindowAtStoredPlace(maximised);
        EXPECT_TRUE(maximised.isMaximized());
        // Left at a size the screen it opens on next has no room for (a smaller screen).
        maximised.showNormal();
        maximised.setGeometry(QRect(area.topLeft(), area.size() + QSize(200, 7)));
        storeMainWindowPlace(maximised);
    }
    QMainWindow tooLarge;
    showMainWindowAtStoredPlace(tooLarge);
    EXPECT_TRUE(tooLarge.isMaximized());
}

TEST(WindowPlaces, EveryDialogOpensAtTheSizeItWasLeftAtWithinTheScreen)
{
    test::TempFolders folders;
    DialogSizes sizes;
    qApp->installEventFilter(&sizes);
    const QRect area = screenArea();
    const QSize natural = SampleDialog().sizeHint();
    {
        SampleDialog first;
        first.show();
        EXPECT_EQ(first.size(), natural); // nothing kept yet
        first.resize(420, 310);
        first.close();
    }
    {
        SampleDialog again;
        again.show();
        EXPECT_EQ(again.size(), QSize(420, 310));
        again.resize(area.size() + QSize(300, 300));
        again.close();
    }
    SampleDialog bounded;
    bounded.show();
    EXPECT_LE(bounded.width(), area.width());
    EXPECT_LE(bounded.height(), area.height());
    bounded.close();
    qApp->removeEventFilter(&sizes);

    // Message boxes and file dialogs size themselves to what they show.
    QMessageBox box;
    QFileDialog files;
    EXPECT_TRUE(DialogSizes::keyOf(box).isEmpty());
    EXPECT_TRUE(DialogSizes::keyOf(files).isEmpty());
    EXPECT_EQ(DialogSizes::keyOf(bounded), "Dialog frmSample");
}

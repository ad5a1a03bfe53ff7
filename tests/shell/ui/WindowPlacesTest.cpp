/*
 * Checks where the main window opens, and at what size dialogs open, from what an earlier run
 * kept. placeInGeometry turns stored bytes into a WindowPlace, and openingPlace turns such a place
 * and a screen into the one to open at; both are tried with fixed numbers, while the other checks
 * go through real windows. Tests that store anything first make a TempFolders, so they start with
 * nothing kept.
 */
#include "shell/ui/WindowPlaces.h"

#include "support/TempFolders.h"

#include <QApplication>
#include <QDataStream>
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

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The object name is what its size is filed under: the key is "Dialog frmSample". The label gives
// the layout a size hint of its own.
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
    // Lies wholly inside the area, so it can be restored as it is: on 1920x1040 from 0,0 it is
    // 960x520 at 20,30.
    const QRect half(area.left() + 20, area.top() + 30, area.width() / 2, area.height() / 2);
    {
        // Each block stands for one run of the program: the window is gone at its end, and only
        // the stored place reaches the next.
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
        // 200 pixels wider and 7 taller than the area, so no move could make it fit.
        maximised.setGeometry(QRect(area.topLeft(), area.size() + QSize(200, 7)));
        storeMainWindowPlace(maximised);
    }
    QMainWindow tooLarge;
    showMainWindowAtStoredPlace(tooLarge);
    EXPECT_TRUE(tooLarge.isMaximized());
}

TEST(WindowPlaces, TheMainWindowOpensAsLeftWheneverThatFitsTheScreen)
{
    const QRect laptop(0, 0, 1366, 728);   // 1366x768 less its task bar
    const QRect desktop(0, 0, 1920, 1040); // 1920x1080 less its task bar
    // The size is that of the window inside its frame, 2 less in width and 31 less in height: a
    // frame of 1100x650 gives 1098x619.
    const auto normal = [](QRect frame) {
        return WindowPlace{frame, frame.size() - QSize(2, 31), false};
    };
    struct Case {
        const char *what;
        std::optional<WindowPlace> left;
        QRect available;
        bool maximised;
        QRect frame; // where a window that is not maximised opens
    };
    // A place that sticks out is moved just far enough to fit, not shrunk. On the laptop a
    // 1100x650 frame left at 700,300 would end at 1800,950, so it moves to 1366 - 1100 = 266 and
    // 728 - 650 = 78; one at -40,-10 moves to 0,0. One of 1500x900 has no room there and opens
    // maximised.
    const Case cases[] = {
        {"the first run", std::nullopt, laptop, true, {}},
        {"left maximised",
         WindowPlace{QRect(0, 0, 1366, 728), QSize(1366, 697), true},
         desktop,
         true,
         {}},
        {"left on the laptop, opened on the desktop", normal(QRect(133, 59, 1100, 650)), desktop,
         false, QRect(133, 59, 1100, 650)},
        {"left on the laptop, opened there again", normal(QRect(133, 59, 1100, 650)), laptop, false,
         QRect(133, 59, 1100, 650)},
        {"left on the desktop's right, opened on the laptop", normal(QRect(700, 300, 1100, 650)),
         laptop, false, QRect(266, 78, 1100, 650)},
        {"left above and left of the screen", normal(QRect(-40, -10, 800, 600)), laptop, false,
         QRect(0, 0, 800, 600)},
        {"left on a screen to the right of this one", normal(QRect(2000, 100, 1100, 650)), laptop,
         false, QRect(266, 78, 1100, 650)},
        {"left larger than the laptop", normal(QRect(10, 10, 1500, 900)), laptop, true, {}},
        {"left exactly as large as the laptop", normal(laptop), laptop, false, laptop},
    };
    for (const Case &c : cases) {
        const WindowPlace place = openingPlace(c.left, c.available);
        EXPECT_EQ(place.maximised, c.maximised) << c.what;
        if (c.maximised) {
            EXPECT_EQ(place.frame, c.available) << c.what;
        } else {
            // Only a case that is not maximised gets here, so left holds a place; the first run,
            // which has none, goes the other way.
            EXPECT_EQ(place.frame, c.frame) << c.what;
            EXPECT_EQ(place.size, c.left->size) << c.what; // as large as it was left
        }
    }
}

TEST(WindowPlaces, ThePlaceIsReadFromAGeometryKeptOnAScreenOfAnotherWidth)
{
    // QWidget::saveGeometry's format (version 3), as a run on a 1366-pixel-wide screen kept it:
    // QWidget::restoreGeometry refuses it on a screen more than a quarter wider or narrower.
    const auto kept = [](QRect frame, QRect normal, bool maximised) {
        QByteArray geometry;
        QDataStream stream(&geometry, QIODevice::WriteOnly);
        // The fields are read by position, so their order and widths must match the format
        // exactly; the fixed stream version keeps the encoding of the rectangles the same
        // whichever Qt the test is built with.
        stream.setVersion(QDataStream::Qt_4_0);
        stream << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << frame << normal << qint32(0)
               << quint8(maximised ? 2 : 0) << quint8(0) << qint32(1366)
               << (maximised ? QRect(0, 0, 1366, 697) : normal);
        return geometry;
    };
    const std::optional<WindowPlace> left =
        placeInGeometry(kept(QRect(133, 59, 1100, 650), QRect(134, 89, 1098, 619), false));
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->frame, QRect(133, 59, 1100, 650));
    EXPECT_EQ(left->size, QSize(1098, 619));
    EXPECT_FALSE(left->maximised);
    const std::optional<WindowPlace> maximised =
        placeInGeometry(kept(QRect(0, 0, 1366, 728), QRect(134, 89, 1098, 619), true));
    ASSERT_TRUE(maximised.has_value());
    EXPECT_TRUE(maximised->maximised);
    EXPECT_FALSE(placeInGeometry(QByteArray()).has_value());
    EXPECT_FALSE(placeInGeometry("not a geometry").has_value());

    // What the program itself keeps reads back as it was.
    test::TempFolders folders;
    QMainWindow window;
    // setGeometry sets the area inside the frame, so the stored frame is compared with what the
    // window reports and the size with 500x400.
    window.setGeometry(QRect(40, 50, 500, 400));
    window.show();
    storeMainWindowPlace(window);
    const std::optional<WindowPlace> stored = placeInGeometry(storedWindowGeometry("frmMain"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->frame, window.frameGeometry());
    EXPECT_EQ(stored->size, QSize(500, 400));
    EXPECT_FALSE(stored->maximised);

    // The main window opens where that place says, whatever screen it was kept on.
    storeWindowGeometry("frmMain", kept(QRect(20, 30, 500, 400), QRect(20, 30, 500, 400), false));
    QMainWindow next;
    showMainWindowAtStoredPlace(next);
    EXPECT_FALSE(next.isMaximized());
    EXPECT_EQ(next.size(), QSize(500, 400));
    EXPECT_EQ(next.frameGeometry().topLeft(), QPoint(20, 30));
}

TEST(WindowPlaces, EveryDialogOpensAtTheSizeItWasLeftAtWithinTheScreen)
{
    test::TempFolders folders;
    DialogSizes sizes;
    // On the application object the filter sees the events of every dialog. It is taken off again
    // below, before sizes goes out of scope.
    qApp->installEventFilter(&sizes);
    const QRect area = screenArea();
    // Measured on a dialog that is never shown, so no kept size comes into it.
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

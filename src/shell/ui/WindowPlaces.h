#pragma once

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QDialog;
class QMainWindow;
class QWidget;

// Where the farmer left the windows: the main window's size, place and state and each dialog's
// size, kept between runs in the user's own settings (the per-user store of Registry), never in
// the program folder, so that each user of the computer has his own.
namespace qw {

// The stored geometry of a window (QWidget::saveGeometry), empty when none was kept.
QByteArray storedWindowGeometry(const QString &windowName);
void storeWindowGeometry(const QString &windowName, const QByteArray &geometry);

// Whether a window of that frame fits the screen area whole.
bool fitsScreen(const QRect &frame, const QRect &available);

// Where and how a window was left: its frame on the screen (title bar and borders included), the
// size of its inside, and whether it was maximised.
struct WindowPlace {
    QRect frame;
    QSize size;
    bool maximised = false;
};

// The place kept in a stored geometry (the format of QWidget::saveGeometry); none when the
// geometry is empty or unreadable. Read here rather than by QWidget::restoreGeometry, which
// refuses a place kept on a screen of another width.
std::optional<WindowPlace> placeInGeometry(const QByteArray &geometry);

// Where the main window opens on a screen of that area: where and as large as it was left when
// that fits; as large but moved onto the screen when only its place is off it (a screen that is
// gone, a smaller resolution); maximised on the first run, when it was left maximised, and when
// the screen has no room for its size.
WindowPlace openingPlace(const std::optional<WindowPlace> &left, const QRect &available);

// Shows the main window at the place openingPlace gives for the place it was left at.
void showMainWindowAtStoredPlace(QMainWindow &window);
// Keeps the main window's size, place and state for the next run.
void storeMainWindowPlace(const QMainWindow &window);

// An application-wide watcher that gives every dialog the size it had when the farmer last
// closed it, within the screen, and keeps its size when it closes. A dialog is known by its
// object name (else its class); message boxes, file and input dialogs, which size themselves to
// what they show, and dialogs of a fixed size are left alone.
class DialogSizes : public QObject {
    Q_OBJECT
public:
    explicit DialogSizes(QObject *parent = nullptr);
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The name a dialog's size is kept under, empty for one whose size is not kept.
    static QString keyOf(const QDialog &dialog);
    // The size a dialog opens at: the kept one, not smaller than the dialog needs, not larger
    // than the screen area.
    static QSize openingSize(const QSize &kept, const QSize &needed, const QRect &available);
};

} // namespace qw

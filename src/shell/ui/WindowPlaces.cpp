/*
 * Saves where the main window was left and how large each dialog was, and restores both at the
 * next opening. The main window's saveGeometry bytes are decoded by placeInGeometry, fitted to the
 * present screen by openingPlace and only then applied to the window. Dialogs go through the event
 * filter, which resizes them on show and writes their size as text such as 640x480 on hide. Both
 * kinds pass through the same base64 helpers and share one settings key, where the dialog prefix
 * keeps their names apart.
 */
#include "shell/ui/WindowPlaces.h"

#include "platform/Registry.h"

#include <QDataStream>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>

namespace qw {
namespace {

const QString kMainWindow = QStringLiteral("frmMain");
const QString kDialogPrefix = QStringLiteral("Dialog ");

QString windowsKey()
{
    return Registry::programKey() + QStringLiteral("\\Windows");
}

QRect availableArea(const QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the area is empty, which openingPlace takes as no limit on a kept
    // place and openingSize as no limit on a size.
    return screen ? screen->availableGeometry() : QRect();
}

// Dialogs that size themselves to what they show each time.
bool sizesItself(const QDialog &dialog)
{
    for (const char *kind :
         {"QMessageBox", "QFileDialog", "QInputDialog", "QProgressDialog", "QColorDialog",
          "QFontDialog", "QErrorMessage", "QPrintDialog", "QPageSetupDialog"})
        if (dialog.inherits(kind))
            return true;
    if (dialog.minimumSize() == dialog.maximumSize())
        return true;
    return dialog.layout() && dialog.layout()->sizeConstraint() == QLayout::SetFixedSize;
}

// Reads the text eventFilter stores: "640x480" gives 640 by 480, while an empty text, "640" or
// "640xa" gives an invalid size, which counts as nothing kept.
QSize parseSize(const QByteArray &text)
{
    const QList<QByteArray> parts = text.split('x');
    if (parts.size() != 2)
        return {};
    bool okWidth = false, okHeight = false;
    const QSize size(parts[0].toInt(&okWidth), parts[1].toInt(&okHeight));
    return okWidth && okHeight && size.isValid() ? size : QSize();
}

} // namespace

QByteArray storedWindowGeometry(const QString &windowName)
{
    return QByteArray::fromBase64(Registry::readString(windowsKey(), windowName).toLatin1());
}

void storeWindowGeometry(const QString &windowName, const QByteArray &geometry)
{
    Registry::writeString(windowsKey(), windowName, QString::fromLatin1(geometry.toBase64()));
}

bool fitsScreen(const QRect &frame, const QRect &available)
{
    return available.isEmpty() || available.contains(frame);
}

std::optional<WindowPlace> placeInGeometry(const QByteArray &geometry)
{
    // QWidget::saveGeometry: a magic number, the format's version, the frame geometry, the
    // normal geometry, the screen number, the maximised and full-screen flags, then (from
    // version 2) the screen's width and (from version 3) the geometry.
    QDataStream stream(geometry);
    // saveGeometry writes its stream in this version, so the fields are read back in the same one.
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0, minor = 0;
    stream >> magic >> major >> minor;
    // Empty bytes leave the magic number at zero and end here too.
    if (magic != 0x1D9D0CB || major < 1)
        return std::nullopt;
    QRect frame, normal;
    qint32 screenNumber = 0;
    quint8 maximised = 0, fullScreen = 0;
    stream >> frame >> normal >> screenNumber >> maximised >> fullScreen;
    if (stream.status() != QDataStream::Ok || !frame.isValid() || !normal.isValid())
        return std::nullopt;
    // The normal size is the one to go back to, so a window left maximised still carries its
    // ordinary size; full screen counts as maximised.
    return WindowPlace{frame, normal.size(), maximised != 0 || fullScreen != 0};
}

WindowPlace openingPlace(const std::optional<WindowPlace> &left, const QRect &available)
{
    const WindowPlace maximised{available, available.size(), true};
    if (!left || left->maximised)
        return maximised;
    if (available.isEmpty())
        return *left;
    if (left->frame.width() > available.width() || left->frame.height() > available.height())
        return maximised;
    WindowPlace place = *left;
    // The size test above keeps each clamp's lower bound from passing its upper one. right() is
    // the last pixel inside, hence the 1: on a 1920 wide screen at 0, an 800 wide frame left at
    // 2500 moves to 1120.
    place.frame.moveTo(std::clamp(place.frame.left(), available.left(),
                                  available.right() + 1 - place.frame.width()),
                       std::clamp(place.frame.top(), available.top(),
                                  available.bottom() + 1 - place.frame.height()));
    return place;
}

void showMainWindowAtStoredPlace(QMainWindow &window)
{
    const std::optional<WindowPlace> left = placeInGeometry(storedWindowGeometry(kMainWindow));
    // The screen the window was left on, while it is there.
    if (QScreen *screen = left ? QGuiApplication::screenAt(left->frame.center()) : nullptr)
        window.setScreen(screen);
    // The window is already assigned to its old screen here, so the area measured is that
    // screen's.
    const WindowPlace place = openingPlace(left, availableArea(window));
    if (place.maximised) {
        // Where no window manager maximises (a bare X server), the window takes the screen area.
        window.setGeometry(place.frame);
        window.showMaximized();
    } else {
        // Before the window is shown its position is that of its frame.
        window.move(place.frame.topLeft());
        window.resize(place.size);
        window.show();
    }
}

void storeMainWindowPlace(const QMainWindow &window)
{
    storeWindowGeometry(kMainWindow, window.saveGeometry());
}

DialogSizes::DialogSizes(QObject *parent) : QObject(parent) {}

QString DialogSizes::keyOf(const QDialog &dialog)
{
    if (sizesItself(dialog))
        return {};
    if (!dialog.objectName().isEmpty())
        return kDialogPrefix + dialog.objectName();
    // A nameless plain QDialog gets no key, since all such dialogs would otherwise share one size.
    const QString kind = QString::fromLatin1(dialog.metaObject()->className());
    return kind == QLatin1String("QDialog") ? QString() : kDialogPrefix + kind;
}

QSize DialogSizes::openingSize(const QSize &kept, const QSize &needed, const QRect &available)
{
    // The screen has the last word: kept 500x900 with 600x400 needed on a 1366x768 area gives
    // 600x768.
    QSize size = kept.isValid() ? kept.expandedTo(needed) : needed;
    if (!available.isEmpty())
        size = size.boundedTo(available.size());
    return size;
}

bool DialogSizes::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Spontaneous events come from the window system, as when a window is minimised, and are not
    // the dialog opening or closing.
    if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous())
        return false;
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (!dialog || !dialog->isWindow())
        return false;
    const QString key = keyOf(*dialog);
    if (key.isEmpty())
        return false;
    if (type == QEvent::Show) {
        // Before the dialog centres itself over its window, so that it centres at this size.
        const QSize kept = parseSize(storedWindowGeometry(key));
        // A kept size has to respect only the dialog's minimum, so one the farmer made smaller
        // stays smaller; without a kept size the dialog's present size is used.
        const QSize needed = kept.isValid()
                                 ? dialog->minimumSizeHint().expandedTo(dialog->minimumSize())
                                 : dialog->size();
        const QSize size = openingSize(kept, needed, availableArea(*dialog));
        if (size != dialog->size())
            dialog->resize(size);
    } else {
        const QSize size = dialog->size();
        storeWindowGeometry(key, QByteArray::number(size.width()) + 'x'
                                     + QByteArray::number(size.height()));
    }
    // The event is never swallowed, so the dialog goes on to handle it itself.
    return false;
}

} // namespace qw

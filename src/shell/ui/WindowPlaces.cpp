#include "shell/ui/WindowPlaces.h"

#include "platform/Registry.h"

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
const QString kMainWindowPlace = QStringLiteral("frmMain Place");
const QString kDialogPrefix = QStringLiteral("Dialog ");

QString windowsKey() { return Registry::programKey() + QStringLiteral("\\Windows"); }

QRect availableArea(const QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Dialogs that size themselves to what they show each time.
bool sizesItself(const QDialog &dialog)
{
    for (const char *kind : {"QMessageBox", "QFileDialog", "QInputDialog", "QProgressDialog",
                             "QColorDialog", "QFontDialog", "QErrorMessage", "QPrintDialog",
                             "QPageSetupDialog"})
        if (dialog.inherits(kind))
            return true;
    if (dialog.minimumSize() == dialog.maximumSize())
        return true;
    return dialog.layout() && dialog.layout()->sizeConstraint() == QLayout::SetFixedSize;
}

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

void showMainWindowAtStoredPlace(QMainWindow &window)
{
    const QByteArray kept = storedWindowGeometry(kMainWindow);
    // Qt squeezes a restored window into the screen; whether the place fits is asked of the
    // place as it was left.
    const QList<QByteArray> place = storedWindowGeometry(kMainWindowPlace).split(',');
    const QRect left = place.size() == 4
        ? QRect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt())
        : QRect();
    bool maximise = true;
    if (!kept.isEmpty() && left.isValid() && window.restoreGeometry(kept))
        maximise = window.isMaximized() || window.isFullScreen()
            || !fitsScreen(left, availableArea(window));
    if (maximise) {
        // Where no window manager maximises (a bare X server), the window takes the screen area.
        window.setGeometry(availableArea(window));
        window.showMaximized();
    } else {
        window.show();
    }
}

void storeMainWindowPlace(const QMainWindow &window)
{
    storeWindowGeometry(kMainWindow, window.saveGeometry());
    const QRect place = window.isMaximized() || window.isFullScreen() ? window.normalGeometry()
                                                                      : window.frameGeometry();
    storeWindowGeometry(kMainWindowPlace, QByteArray::number(place.x()) + ',' + QByteArray::number(place.y())
                                              + ',' + QByteArray::number(place.width()) + ','
                                              + QByteArray::number(place.height()));
}

DialogSizes::DialogSizes(QObject *parent) : QObject(parent) {}

QString DialogSizes::keyOf(const QDialog &dialog)
{
    if (sizesItself(dialog))
        return {};
    if (!dialog.objectName().isEmpty())
        return kDialogPrefix + dialog.objectName();
    const QString kind = QString::fromLatin1(dialog.metaObject()->className());
    return kind == QLatin1String("QDialog") ? QString() : kDialogPrefix + kind;
}

QSize DialogSizes::openingSize(const QSize &kept, const QSize &needed, const QRect &available)
{
    QSize size = kept.isValid() ? kept.expandedTo(needed) : needed;
    if (!available.isEmpty())
        size = size.boundedTo(available.size());
    return size;
}

bool DialogSizes::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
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
        const QSize needed = kept.isValid() ? dialog->minimumSizeHint().expandedTo(dialog->minimumSize())
                                            : dialog->size();
        const QSize size = openingSize(kept, needed, availableArea(*dialog));
        if (size != dialog->size())
            dialog->resize(size);
    } else {
        const QSize size = dialog->size();
        storeWindowGeometry(key, QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()));
    }
    return false;
}

} // namespace qw

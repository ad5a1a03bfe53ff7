/*
 * Ties the application object to the error handler: events run guarded, and the restore hook is
 * set for the object's lifetime.
 */
#include "shell/ui/Application.h"

#include "core/ErrorHandler.h"
#include "shell/ui/WindowPlaces.h"

#include <QGuiApplication>

namespace qw {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setErrorRestoreHook([this] { restoreAfterError(mainWindow_); });
    installEventFilter(new DialogSizes(this));
}

Application::~Application()
{
    // The hook captures this, so it must not outlive the object.
    setErrorRestoreHook({});
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void restoreAfterError(QWidget *mainWindow)
{
    // Override cursors stack, and each call removes just one.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    if (mainWindow)
        mainWindow->setEnabled(true);
}

} // namespace qw

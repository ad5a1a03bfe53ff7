#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace qw {

// The application object. Every exception that escapes an event handler (a click, a key, a
// timer, a window's first showing) is caught here, at the boundary of the user's action, and
// handed to the application error handler, so no error can end the program unasked.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    ~Application() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // The window the error handler enables again after an error.
    void setMainWindow(QWidget *window) { mainWindow_ = window; }
    QWidget *mainWindow() const { return mainWindow_; }

private:
    QPointer<QWidget> mainWindow_;
};

// What follows a shown error: every hourglass taken away and the main window enabled.
void restoreAfterError(QWidget *mainWindow);

} // namespace qw

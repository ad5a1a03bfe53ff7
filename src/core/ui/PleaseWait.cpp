/*
 * Shows a small notice during an internal backup through two hooks that share one window pointer.
 * Showing replaces any window still there, and hiding destroys it.
 */
#include "core/ui/PleaseWait.h"

#include "core/backup/InternalBackup.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace qw {

TfrmPleaseWait::TfrmPleaseWait(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPleaseWait"));
    setWindowTitle(QStringLiteral("Please Wait"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Please Wait"), this);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(240, 60);
    layout->addWidget(label);
}

void TfrmPleaseWait::showNow()
{
    show();
    raise();
    repaint();
    // Lets the window system's pending events through, while clicks and keys stay queued and
    // cannot start other work here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void installPleaseWaitWindow()
{
    // A QPointer turns null when the window's parent destroys it, so the deletes below never meet
    // a dangling pointer. Being static, it outlives this call, as the hooks need.
    static QPointer<TfrmPleaseWait> window;
    InternalBackupHooks::ShowPleaseWait = [] {
        delete window;
        window = new TfrmPleaseWait(QApplication::activeWindow());
        window->showNow();
    };
    InternalBackupHooks::HidePleaseWait = [] { delete window; };
}

} // namespace qw

/*
 * Asks where a file comes from and leaves the answer in Tag(). The caller sets the subtitle first,
 * for chooseLocal() compares it to pick the folder the open dialog starts in; choosing the
 * Internet looks up no folder.
 */
#include "exchange/ui/SelectDrive.h"

#include "core/Common.h"
#include "core/SharedGlobals.h"
#include "shell/ui/DialogParts.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TfrmSelectDrive::TfrmSelectDrive(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectDrive"));
    setWindowTitle(QStringLiteral("File Location"));
    auto *layout = new QVBoxLayout(this);
    imgTitle = new QLabel(this);
    layout->addWidget(imgTitle);
    layout->addWidget(newHeading(this, QStringLiteral("File Location")));
    lblSubtitle = new QLabel(this);
    layout->addWidget(lblSubtitle);
    auto *buttons = new QHBoxLayout;
    auto *local = new QPushButton(QStringLiteral("&Local Drive"), this);
    auto *internet = new QPushButton(QStringLiteral("&Internet"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton *b : {local, internet, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(local, &QPushButton::clicked, this, &TfrmSelectDrive::chooseLocal);
    connect(internet, &QPushButton::clicked, this, &TfrmSelectDrive::chooseInternet);
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Zero is also the starting value, so closing the window by other means reads as Cancel.
        m_tag = 0;
        reject();
    });
}

void TfrmSelectDrive::setSubtitle(const QString &subtitle)
{
    lblSubtitle->setText(subtitle);
}

void TfrmSelectDrive::setPicture(const QString &settingsFileName)
{
    // A picture file that is missing or unreadable gives a null pixmap, and the label then shows
    // nothing.
    imgTitle->setPixmap(
        QPixmap(QDir(ProgramFolder).filePath(QStringLiteral("Settings/") + settingsFileName)));
}

void TfrmSelectDrive::chooseLocal()
{
    m_tag = 1;
    // The subtitle text itself selects the setting, so spelling and capitals must match exactly:
    // "Herd Test" reads HerdTestPath. Another subtitle leaves the start folder as it was, which is
    // empty in a new dialog.
    const QString subtitle = lblSubtitle->text();
    if (subtitle == QLatin1String("Herd Test"))
        m_startFolder =
            ReadConfig(QStringLiteral("Settings"), QStringLiteral("HerdTestPath"), QString());
    else if (subtitle == QLatin1String("NASIS File"))
        m_startFolder =
            ReadConfig(QStringLiteral("Settings"), QStringLiteral("NasisPath"), QString());
    accept();
}

void TfrmSelectDrive::chooseInternet()
{
    m_tag = 2;
    accept();
}

} // namespace qw

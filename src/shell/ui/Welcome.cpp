/*
 * Draws the start-up splash and keeps it out of the way of questions. Start-up code reports
 * through setStatus and addTrace, which paint at once, until Timer1 runs out, closes the splash
 * for good and runs afterSplash. PromptsAboveSplash wraps another prompter: each call goes through
 * asideOfSplash, which hides the splash, asks, and shows it again. The two halves meet in
 * closedForGood(), which keeps a late answer from bringing back a splash whose time has run out.
 */
#include "shell/ui/Welcome.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace qw {

TfrmWelcome *frmWelcome = nullptr;

namespace {

// The product picture: the name of the program on a pasture-green field.
class ProductPicture : public QWidget {
public:
    // The hills and text in paintEvent are placed for this size, so a change here means moving
    // them too.
    explicit ProductPicture(QWidget *parent) : QWidget(parent) { setFixedSize(480, 220); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0.0, QColor(0x3d, 0x7a, 0x3a));
        sky.setColorAt(1.0, QColor(0x1f, 0x4d, 0x24));
        p.fillRect(rect(), sky);
        // Rolling hills along the bottom.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x5c, 0x9e, 0x4f));
        // The centre lies below the edge, so only the cap of the ellipse shows: 220 + 40 - 90 puts
        // its top at y = 170, leaving 50 pixels of hill.
        p.drawEllipse(QPointF(120, height() + 40), 220, 90);
        p.setBrush(QColor(0x74, 0xb5, 0x61));
        p.drawEllipse(QPointF(380, height() + 50), 240, 95);

        // The hills were drawn with no pen, and text is drawn with the pen, so one must be set
        // again.
        p.setPen(Qt::white);
        QFont title = font();
        title.setPointSize(34);
        title.setBold(true);
        p.setFont(title);
        p.drawText(QRect(0, 30, width(), 70), Qt::AlignCenter, QStringLiteral("Quillowen"));
        // Starts again from the widget's font, so the bold of the title does not carry over.
        QFont sub = font();
        sub.setPointSize(13);
        p.setFont(sub);
        p.drawText(QRect(0, 100, width(), 30), Qt::AlignCenter,
                   QStringLiteral("Desktop Edition 2024"));
        p.drawText(QRect(0, 128, width(), 24), Qt::AlignCenter,
                   QStringLiteral("Herd records for the dairy farm"));
    }
};

} // namespace

// The window stays on top of others and could cover a message box, which is why prompts go through
// PromptsAboveSplash.
TfrmWelcome::TfrmWelcome(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmWelcome"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(new ProductPicture(this));

    lblStatus = new QLabel(QStringLiteral("Starting Quillowen Desktop Edition"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblStatus);

    mCheckStart = new QPlainTextEdit(this);
    mCheckStart->setObjectName(QStringLiteral("mCheckStart"));
    mCheckStart->setReadOnly(true);
    mCheckStart->setFixedHeight(140);
    // addTrace fills this box without showing it.
    mCheckStart->hide();
    layout->addWidget(mCheckStart);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // In milliseconds. The timer is only prepared here; the constructor does not start it.
    Timer1->setInterval(750);
    connect(Timer1, &QTimer::timeout, this, &TfrmWelcome::Timer1Timer);
}

TfrmWelcome::~TfrmWelcome()
{
    if (frmWelcome == this)
        frmWelcome = nullptr;
}

void TfrmWelcome::setStatus(const QString &text)
{
    lblStatus->setText(text);
    // repaint() draws immediately, whereas update() would wait for the event loop, which busy
    // start-up code may not reach for a while.
    lblStatus->repaint();
}

void TfrmWelcome::addTrace(const QString &line)
{
    mCheckStart->appendPlainText(line);
    mCheckStart->repaint();
}

void TfrmWelcome::centreOnScreen()
{
    // The final size must be known before the middle is worked out. On a free area of 1920 by 1040
    // at the origin, a window of 480 by 300 goes to (959 - 239, 519 - 149), that is (720, 370).
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

// A QTimer repeats, so it is stopped first. The flag is set before afterSplash runs, because this
// can fire while a question is open, and that question's end must find the splash closed for good.
void TfrmWelcome::Timer1Timer()
{
    Timer1->stop();
    closedForGood_ = true;
    close();
    afterSplash.run();
}

// The return type is deduced from ask, so this definition must stand above the methods that use
// it.
template <typename Ask>
auto PromptsAboveSplash::asideOfSplash(Ask ask)
{
    // Put back however the question ends (an answer, or an error raised through it), unless the
    // splash's time ran out meanwhile.
    struct Aside {
        TfrmWelcome &splash;
        bool wasShown;
        ~Aside()
        {
            // A splash that was hidden before the question stays hidden. With one question inside
            // another, the inner one finds it hidden and leaves it so, and the outer one shows it
            // again.
            if (wasShown && !splash.closedForGood())
                splash.show();
        }
    } aside{splash_, splash_.isVisible()};
    // Visibility was recorded in aside just before; hiding first would lose it.
    if (aside.wasShown)
        splash_.hide();
    // The answer is formed before aside is destroyed, so the splash returns only after the
    // question is over. The same line serves calls that return nothing.
    return ask();
}

void PromptsAboveSplash::information(const QString &text)
{
    asideOfSplash([&] { inner_.information(text); });
}

void PromptsAboveSplash::warning(const QString &text)
{
    asideOfSplash([&] { inner_.warning(text); });
}

void PromptsAboveSplash::error(const QString &text)
{
    asideOfSplash([&] { inner_.error(text); });
}

Prompter::Answer PromptsAboveSplash::yesNo(Risk risk, const QString &text)
{
    // The answer comes back unchanged, so callers need not know that a splash was hidden.
    return asideOfSplash([&] { return inner_.yesNo(risk, text); });
}

Prompter::Answer PromptsAboveSplash::yesCancel(Risk risk, const QString &text)
{
    return asideOfSplash([&] { return inner_.yesCancel(risk, text); });
}

Prompter::Answer PromptsAboveSplash::yesNoCancel(Risk risk, const QString &text)
{
    return asideOfSplash([&] { return inner_.yesNoCancel(risk, text); });
}

Prompter::Answer PromptsAboveSplash::yesNoNoToAll(Risk risk, const QString &text)
{
    return asideOfSplash([&] { return inner_.yesNoNoToAll(risk, text); });
}

std::optional<QString> PromptsAboveSplash::inputText(const QString &caption, const QString &prompt,
                                                     const QString &defaultValue)
{
    // The references captured by the lambda stay valid because ask runs before this method
    // returns.
    return asideOfSplash([&] { return inner_.inputText(caption, prompt, defaultValue); });
}

QString PromptsAboveSplash::openFile(const QString &caption, const QString &folder,
                                     const QString &filter)
{
    return asideOfSplash([&] { return inner_.openFile(caption, folder, filter); });
}

QString PromptsAboveSplash::saveFile(const QString &caption, const QString &suggestedPath,
                                     const QString &filter)
{
    return asideOfSplash([&] { return inner_.saveFile(caption, suggestedPath, filter); });
}

QString PromptsAboveSplash::chooseFolder(const QString &caption, const QString &folder)
{
    return asideOfSplash([&] { return inner_.chooseFolder(caption, folder); });
}

} // namespace qw

/*
 * Draws a row of consecutive days and turns mouse presses into a selected day or a move of one
 * week. The start day, the selected day, the map of pictures and the picture list are the whole
 * state: the setters change it and call update(), and paintEvent() draws the strip anew from it.
 * Drawing and hit testing use the same sizes, so a press lands on the box seen there.
 * DiaryPictures() paints the marks that the map's indexes refer to.
 */
#include "events/ui/DiaryTimeline.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qw {
namespace {

// Sizes in pixels. Across the strip come an arrow, the day boxes and an arrow; down it come the
// month names and then the boxes.
constexpr int kDayWidth = 34;
constexpr int kMonthHeight = 18;
constexpr int kDayHeight = 58;
constexpr int kArrowWidth = 20;

} // namespace

DiaryTimeline::DiaryTimeline(QWidget *parent) : QWidget(parent)
{
    setMinimumHeight(kMonthHeight + kDayHeight + 2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    start_ = selected_ = QDate::currentDate();
}

QSize DiaryTimeline::sizeHint() const
{
    // Room for 31 days: 2 * 20 + 31 * 34 = 1094 wide and 18 + 58 + 2 = 78 high.
    return {2 * kArrowWidth + 31 * kDayWidth, kMonthHeight + kDayHeight + 2};
}

void DiaryTimeline::setStart(const QDate &day)
{
    start_ = day;
    update();
}

void DiaryTimeline::setSelected(const QDate &day)
{
    selected_ = day;
    update();
}

int DiaryTimeline::daysShown() const
{
    // Only whole boxes count: a width of 900 gives (900 - 40) / 34 = 25. A strip too narrow for
    // one box still counts one.
    return std::max(1, (width() - 2 * kArrowWidth) / kDayWidth);
}

QRect DiaryTimeline::dayRect(int index) const
{
    return {kArrowWidth + index * kDayWidth, kMonthHeight, kDayWidth, kDayHeight};
}

QDate DiaryTimeline::dayAt(const QPoint &point) const
{
    // Points over the left arrow must go before the division, which rounds toward zero and would
    // put them in the first day.
    if (point.y() < kMonthHeight || point.x() < kArrowWidth)
        return {};
    // For example, x = 100 gives (100 - 20) / 34 = 2, the third box.
    const int index = (point.x() - kArrowWidth) / kDayWidth;
    if (index >= daysShown())
        return {};
    return start_.addDays(index);
}

// The arrows are tested by x alone, so they answer in the month row too, and the space right of
// the last box counts as the right arrow. Moving the strip leaves the selection as it was and
// emits nothing.
void DiaryTimeline::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (at.x() < kArrowWidth) {
        setStart(start_.addDays(-7));
        return;
    }
    if (at.x() >= kArrowWidth + daysShown() * kDayWidth) {
        setStart(start_.addDays(7));
        return;
    }
    const QDate day = dayAt(at);
    if (!day.isValid())
        return;
    // Selected before the signal goes out, so a receiver already finds the new day in selected().
    setSelected(day);
    emit daySelected(day);
}

void DiaryTimeline::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const QLocale english(QLocale::English);
    const int shown = daysShown();
    // The arrows.
    p.setPen(palette().text().color());
    p.drawText(QRect(0, kMonthHeight, kArrowWidth, kDayHeight), Qt::AlignCenter,
               QStringLiteral("<"));
    p.drawText(QRect(kArrowWidth + shown * kDayWidth, kMonthHeight, kArrowWidth, kDayHeight),
               Qt::AlignCenter, QStringLiteral(">"));
    for (int i = 0; i < shown; ++i) {
        const QDate day = start_.addDays(i);
        const QRect r = dayRect(i);
        if (i == 0 || day.day() == 1) {
            p.setPen(palette().text().color());
            p.drawText(QRect(r.left() + 2, 0, 200, kMonthHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       english.toString(day, QStringLiteral("MMMM yyyy")));
        }
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday.
        const bool weekend = day.dayOfWeek() >= 6;
        if (day == selected_)
            p.fillRect(r, palette().highlight());
        else if (weekend)
            p.fillRect(r, palette().alternateBase());
        p.setPen(day == selected_ ? palette().highlightedText().color() : palette().text().color());
        p.drawText(QRect(r.left(), r.top() + 2, r.width(), 14), Qt::AlignCenter,
                   english.toString(day, QStringLiteral("ddd")).left(2));
        p.drawText(QRect(r.left(), r.top() + 16, r.width(), 16), Qt::AlignCenter,
                   QString::number(day.day()));
        // A day without a picture gives -1, and an index past the end of the list is passed over
        // as well.
        const int picture = images_.value(day, -1);
        if (picture >= 0 && picture < pictures_.size()) {
            const QPixmap &pm = pictures_.at(picture);
            p.drawPixmap(r.left() + (r.width() - 16) / 2, r.top() + 36, 16, 16, pm);
        }
        p.setPen(palette().mid().color());
        // drawRect() with a one-pixel pen reaches a pixel beyond the rectangle's width and height,
        // so it is drawn one smaller to stay in its box.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

// The strip finds a picture by its place in this list, so a new order would change the marks of
// days already set. QPixmap needs the GUI application to exist first.
QList<QPixmap> DiaryPictures()
{
    // Eight plain marks a farmer can tell apart at a glance.
    const QList<QColor> colours{Qt::red,         Qt::darkGreen, Qt::blue,  QColor(255, 140, 0),
                                Qt::darkMagenta, Qt::darkCyan,  Qt::black, QColor(160, 110, 40)};
    QList<QPixmap> pictures;
    for (int i = 0; i < colours.size(); ++i) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colours.at(i));
        p.setPen(Qt::NoPen);
        // Four shapes for eight colours, so each shape comes twice: index 0 is a red disc and
        // index 4 a dark magenta one.
        switch (i % 4) {
        case 0: p.drawEllipse(2, 2, 12, 12); break;
        case 1: p.drawRect(3, 3, 10, 10); break;
        case 2: {
            QPainterPath flag;
            flag.moveTo(3, 2);
            flag.lineTo(14, 6);
            flag.lineTo(3, 10);
            flag.closeSubpath();
            p.drawPath(flag);
            p.fillRect(2, 2, 2, 13, colours.at(i));
            break;
        }
        default: {
            QPainterPath diamond;
            diamond.moveTo(8, 1);
            diamond.lineTo(15, 8);
            diamond.lineTo(8, 15);
            diamond.lineTo(1, 8);
            diamond.closeSubpath();
            p.drawPath(diamond);
            break;
        }
        }
        pictures << pm;
    }
    return pictures;
}

} // namespace qw

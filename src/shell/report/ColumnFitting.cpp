#include "shell/report/ColumnFitting.h"

#include "shell/report/TextWidth.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qw::report {
namespace {

constexpr double kTolerance = 1e-6;
constexpr int kSteps = 24; // the print steps down by a twenty-fourth: half a pixel of 12

// A title on one line, and at its best blank on two.
struct TitleShape {
    double oneLine = 0;
    double twoLines = 0; // the wider of the two lines; oneLine when it has no blank to wrap at
    QString wrapped;     // the two lines; the title itself when it cannot wrap
};

TitleShape shapeOf(const QString &title, const ReportFont &font)
{
    TitleShape s;
    s.oneLine = textWidth(font, title);
    s.twoLines = s.oneLine;
    s.wrapped = title;
    for (int i = 0; i < title.size(); ++i) {
        if (title.at(i) != QLatin1Char(' '))
            continue;
        const QString first = title.left(i).trimmed();
        const QString second = title.mid(i + 1).trimmed();
        if (first.isEmpty() || second.isEmpty())
            continue;
        const double wider = std::max(textWidth(font, first), textWidth(font, second));
        if (wider < s.twoLines) {
            s.twoLines = wider;
            s.wrapped = first + QLatin1Char('\n') + second;
        }
    }
    return s;
}

double padded(double width, double scale)
{
    return width > 0 ? width * scale + kTextPadding : 0;
}

double total(const QList<double> &widths)
{
    return std::accumulate(widths.begin(), widths.end(), kFirstColumnLeft,
                           [](double sum, double w) { return sum + w + kColumnGap; });
}

// The widths when every column may give up its designed width down to a share d of it, but
// never below what its texts need.
QList<double> atShare(const QList<double> &needs, const QList<ColumnText> &columns, double d)
{
    QList<double> widths;
    for (int i = 0; i < needs.size(); ++i)
        widths.append(std::max(needs[i], columns[i].designed * d));
    return widths;
}

// The widths with the largest share of the designed widths that leaves every text its room;
// empty when the texts alone need more than room.
QList<double> widest(const QList<double> &needs, const QList<ColumnText> &columns, double room)
{
    if (total(atShare(needs, columns, 1)) <= room + kTolerance)
        return atShare(needs, columns, 1);
    if (total(needs) > room + kTolerance)
        return {};
    double low = 0, high = 1;
    for (int i = 0; i < 50; ++i) {
        const double mid = (low + high) / 2;
        (total(atShare(needs, columns, mid)) <= room + kTolerance ? low : high) = mid;
    }
    return atShare(needs, columns, low);
}

} // namespace

ReportFont scaledFont(ReportFont font, double scale)
{
    font.pixelSize *= scale;
    return font;
}

ColumnFit fitColumns(const QList<ColumnText> &columns, const ReportFont &titleFont, double room)
{
    const int n = int(columns.size());
    QList<TitleShape> titles;
    for (const ColumnText &c : columns)
        titles.append(shapeOf(c.title, titleFont));
    // A text wider than the whole row even in the smallest print (a long note) is cut whatever
    // is done; it takes its column's designed width and does not shrink the rest of the print.
    const double rowRoom = room - kFirstColumnLeft - kColumnGap;
    const auto valueNeed = [&](int i, double scale) {
        const double w = columns[i].widestValue;
        return padded(w, kSmallestPrint) > rowRoom ? 0.0 : padded(w, scale);
    };
    const auto needsAt = [&](double titleScale, double valueScale, bool wrap) {
        QList<double> needs;
        for (int i = 0; i < n; ++i) {
            const TitleShape &t = titles[i];
            needs.append(std::max(valueNeed(i, valueScale),
                                  padded(wrap ? t.twoLines : t.oneLine, titleScale)));
        }
        return needs;
    };
    const auto scaleAt = [](int step) { return 1.0 - double(step) / kSteps; };
    const int titleSteps =
        int(std::floor((1.0 - kSmallestTitleKeepingWidths) * kSteps + kTolerance));
    const int smallestStep = int(std::floor((1.0 - kSmallestPrint) * kSteps + kTolerance));

    // The widths at these print sizes with every designed width kept: the titles on one line
    // where they can be, else wrapped and then back on one line where room is left, the ones
    // that want the least more first. Empty when they do not fit.
    const auto keepingDesignedWidths = [&](double titleScale, double valueScale) {
        const QList<double> oneLine = atShare(needsAt(titleScale, valueScale, false), columns, 1);
        if (total(oneLine) <= room + kTolerance)
            return oneLine;
        QList<double> widths = atShare(needsAt(titleScale, valueScale, true), columns, 1);
        if (total(widths) > room + kTolerance)
            return QList<double>();
        double spare = room - total(widths);
        QList<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return oneLine[a] - widths[a] < oneLine[b] - widths[b];
        });
        for (int i : order) {
            const double more = oneLine[i] - widths[i];
            if (more > 0 && more <= spare + kTolerance) {
                widths[i] = oneLine[i];
                spare -= more;
            }
        }
        return widths;
    };

    ColumnFit fit;
    QList<double> widths;
    // First the designed widths stay: the values keep the largest print they fit in, and the
    // titles step down (to three quarters at the least) until they fit beside them.
    for (int valueStep = 0; widths.isEmpty() && valueStep <= titleSteps; ++valueStep) {
        if (total(atShare(needsAt(0, scaleAt(valueStep), false), columns, 1)) > room + kTolerance)
            continue;
        for (int titleStep = valueStep; widths.isEmpty() && titleStep <= titleSteps; ++titleStep) {
            widths = keepingDesignedWidths(scaleAt(titleStep), scaleAt(valueStep));
            fit.titleScale = scaleAt(titleStep);
        }
        fit.valueScale = scaleAt(valueStep);
        break;
    }
    // Then the columns with room to spare give some of their designed widths up, and the whole
    // print steps down only as far as the texts themselves need.
    for (int step = 0; widths.isEmpty() && step <= smallestStep; ++step) {
        fit.titleScale = fit.valueScale = scaleAt(step);
        widths = keepingDesignedWidths(scaleAt(step), scaleAt(step));
        if (widths.isEmpty())
            widths = widest(needsAt(scaleAt(step), scaleAt(step), false), columns, room);
        if (widths.isEmpty())
            widths = widest(needsAt(scaleAt(step), scaleAt(step), true), columns, room);
    }
    if (widths.isEmpty()) {
        // No print is small enough: every column gets its share of the room by what it needs.
        fit.fits = false;
        fit.titleScale = fit.valueScale = kSmallestPrint;
        const QList<double> needs = needsAt(kSmallestPrint, kSmallestPrint, true);
        const double wanted = std::accumulate(needs.begin(), needs.end(), 0.0);
        const double share =
            wanted > 0 ? std::max(0.0, rowRoom - (n - 1) * kColumnGap) / wanted : 0;
        for (double need : needs)
            widths.append(need * share);
    }

    double left = kFirstColumnLeft;
    for (int i = 0; i < n; ++i) {
        fit.lefts.append(left);
        fit.widths.append(widths[i]);
        left += widths[i] + kColumnGap;
        const TitleShape &t = titles[i];
        const bool wraps = padded(t.oneLine, fit.titleScale) > widths[i] + kTolerance
                           && t.wrapped != columns[i].title;
        fit.titles.append(wraps ? t.wrapped : columns[i].title);
        if (wraps)
            fit.titleLines = 2;
    }
    return fit;
}

} // namespace qw::report

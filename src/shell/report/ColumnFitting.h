#pragma once

#include "shell/report/ReportDocument.h"

#include <QList>
#include <QString>
#include <QStringList>

// How the columns of a printed row share the width of a newspaper column, so that no title and
// no value is cut. Each column keeps its designed width where the room allows and gets more
// where its texts need more. Where there is not room enough for that, titles wrap onto two
// lines at a blank and the titles' print steps down, in steps of a twenty-fourth, to three
// quarters of its size at the least, while every column keeps its designed width and the values
// their size. Only when that is not enough (a layout wider than the page) do the columns with
// room to spare give some of it up, never below what their own texts need, and the whole print
// steps down as far as the texts need, to three fifths of its size at the least.
namespace qw::report {

// Where the column objects of a row begin, and the room between two columns.
inline constexpr double kFirstColumnLeft = 2;
inline constexpr double kColumnGap = 2;
// Room kept beside a measured text, so that a text that fits is not cut at its last pixel.
inline constexpr double kTextPadding = 2;
// The smallest print, as a share of the template's font sizes: of the titles while every column
// keeps its designed width, and of every text at all.
inline constexpr double kSmallestTitleKeepingWidths = 0.75;
inline constexpr double kSmallestPrint = 0.6;

// One column as the fitting sees it.
struct ColumnText {
    double designed = 0; // the definition's width
    QString title;       // printed in the title font
    // The widest of its values and summary texts, each measured in the font it prints in at
    // the template's size; 0 when it has none.
    double widestValue = 0;
};

struct ColumnFit {
    QList<double> lefts;   // each column's left edge in its newspaper column
    QList<double> widths;  // and its width
    QStringList titles;    // each title, with a line break where it wraps
    double titleScale = 1; // of the title font
    double valueScale = 1; // of the fonts of the values and the summary texts
    int titleLines = 1;    // the most lines of any title
    // False when even the smallest print leaves too little room; the columns then share the
    // room in proportion to what they need and the widest texts are cut at their cell's edge.
    bool fits = true;
};

// Fits the columns into room (the width of one newspaper column); titleFont is the font the
// titles print in at the template's size.
ColumnFit fitColumns(const QList<ColumnText> &columns, const ReportFont &titleFont, double room);

// A font at a share of its size.
ReportFont scaledFont(ReportFont font, double scale);

} // namespace qw::report

#pragma once

#include "shell/ReportDefinition.h"
#include "shell/report/ReportData.h"
#include "shell/report/ReportDocument.h"
#include "shell/report/ReportTemplate.h"

#include <QDate>
#include <QStringList>
#include <array>

// Lays printed lists and pictures out into pages. Pure: a template, a definition and the rows
// in, a ReportDocument out; painting is done elsewhere.
namespace qw::report {

// The eight print layouts, in the order of every Print drop-down (indexes 0 to 7): odd ones
// landscape, and layout / 2 + 1 newspaper columns per page.
struct PrintLayout {
    const char *caption;
    bool landscape;
    int columns;
    int widest; // the widest definition (GetReportWidth) the layout has room for
};
const std::array<PrintLayout, 8> &printLayouts();
// The entry after the eight layouts in every Print drop-down.
inline constexpr const char *kExcelExportCaption = "MS Excel Export (csv)";
// Which layouts a definition of that printed width fits.
std::array<bool, 8> layoutsAllowed(int reportWidth);

// The four title lines and the date of printing.
struct ReportHeading {
    QString title;
    QString subTitle;
    QString farmOwner;    // herd code - herd name
    QString farmLocation; // address - Ph: phone
    QDate printed;
};

// A list printed through a definition: the selected columns in the order of their positions,
// left to right from 2 with 2 units between, each at its definition's width or wider where its
// title, its values or its summary texts need more in the fonts they print in; where the
// newspaper column has too little room for that, titles wrap onto two lines and the print steps
// down so that no text is cut (fitColumns, ColumnFitting.h); in a grouped definition the GroupBy columns go to
// the group header, which starts again whenever the Group field changes; the summary rows
// "Avg" and "Total" print a column's expression only under a column that has one, and the count
// line prints when the definition names one. layout is 0 to 7 (printLayouts).
ReportDocument layOutGridReport(const ReportTemplate &tmpl, const ReportDefinition &definition,
                                const ReportData &data, int layout, const ReportHeading &heading);

// A picture (an encoded image of the given size in pixels) under the title lines, scaled to fit
// the template's picture object "img" without distortion.
ReportDocument layOutImageReport(const ReportTemplate &tmpl, const QByteArray &picture,
                                 const QSizeF &pictureSize, const ReportHeading &heading);

// The report title band alone on one page (a certificate whose objects were placed at run
// time), at the page's top left margin.
ReportDocument layOutTitleReport(const ReportTemplate &tmpl, const QString &title);

} // namespace qw::report

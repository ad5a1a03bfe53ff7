#pragma once

#include "shell/report/ReportDocument.h"

#include <QList>
#include <QSize>
#include <QString>

class QAbstractItemModel;

namespace qw {

class Progress;

// List printing reads the printed table Report from the data module's database, and heads
// every page with the current row of its herd list (the herd selector's herd): its code and
// name, its place and phone.

// Lays table Report out through the definition <DataPath>/<Folder>/<ReportName>.Ini in one of
// the eight layouts (0 to 7) with the template Reports/frStandard.json, or frGroups.json when
// the definition groups, under the title lines. A missing definition gives the title lines
// over an empty list; a missing template or table, or a closed database, raises.
report::ReportDocument GridReportDocument(int layout, const QString &folder,
                                          const QString &reportName, const QString &title,
                                          const QString &subTitle);
// The layout a list prints in: the one asked for when the definition's printed width fits it;
// otherwise one with fewer newspaper columns, then the other orientation (a layout fixed by the
// program never prints columns over each other or off the page).
int FittingLayout(int layout, int reportWidth);

// The same, shown in the report preview, from which the farmer prints or saves a PDF.
void PrintGridReport(int layout, const QString &folder, const QString &reportName,
                     const QString &title, const QString &subTitle);

// A picture (an encoded image, a chart) under the title lines through Reports/frImage.json,
// shown in the report preview.
void PrintImageReport(const QByteArray &encodedImage, const QSize &imageSize, const QString &title,
                      const QString &subTitle);

// "MS Excel Export (csv)" of a list: asks for the file through the CSV save dialog and writes
// the grid's columns (in the order given) with a title line. False when the farmer cancels.
bool ExportGridToChosenFile(const QAbstractItemModel &grid, const QList<int> &columns,
                            Progress *progress = nullptr);
// The CSV save dialog's filter.
inline constexpr const char *kCsvSaveFilter = "Comma Separted Values (*.csv);;All Files (*.*)";

} // namespace qw

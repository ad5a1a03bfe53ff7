#pragma once

#include "shell/report/ReportDocument.h"

#include <QList>
#include <QSize>
#include <QString>
#include <functional>

class QAbstractItemModel;

namespace qw {

class Progress;
namespace db {
class Database;
}

// What list printing needs of the running program. The data module and the main window fill
// these at start-up; until then nothing can be printed.
struct ListPrintingHooks {
    // The farm database, which holds the printed table Report.
    std::function<db::Database *()> database;
    // The current herd (the herd selector's text), whose details head every printed page.
    std::function<QString()> currentHerd;
};
ListPrintingHooks &listPrintingHooks();

// Lays table Report out through the definition <DataPath>/<Folder>/<ReportName>.Ini in one of
// the eight layouts (0 to 7) with the template Reports/frStandard.json, or frGroups.json when
// the definition groups, under the title lines. A missing definition gives the title lines
// over an empty list; a missing template or table raises.
report::ReportDocument GridReportDocument(int layout, const QString &folder,
                                          const QString &reportName, const QString &title,
                                          const QString &subTitle);
// The same, shown in the report preview, from which the farmer prints or saves a PDF.
void PrintGridReport(int layout, const QString &folder, const QString &reportName,
                     const QString &title, const QString &subTitle);

// A picture (an encoded image, a chart) under the title lines through Reports/frImage.json,
// shown in the report preview.
void PrintImageReport(const QByteArray &encodedImage, const QSize &imageSize,
                      const QString &title, const QString &subTitle);

// "MS Excel Export (csv)" of a list: asks for the file through the CSV save dialog and writes
// the grid's columns (in the order given) with a title line. False when the farmer cancels.
bool ExportGridToChosenFile(const QAbstractItemModel &grid, const QList<int> &columns,
                            Progress *progress = nullptr);
// The CSV save dialog's filter.
inline constexpr const char *kCsvSaveFilter = "Comma Separted Values (*.csv);;All Files (*.*)";

} // namespace qw

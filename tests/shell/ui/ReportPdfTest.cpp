#include "../ReportTestSupport.h"

#include "shell/report/ReportLayout.h"
#include "shell/ui/ReportPainter.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::report;

namespace {

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(ReportPdf, EveryLayoutPrintsItsTitlesColumnsAndSummaries)
{
    ReportDefinition d;
    d.count = "Cows in list";
    d.columns = {column("Cow ID", 0, "CowID", 45), column("Name", 1, "Name", 110),
                 column("Litres", 2, "Litres", 55)};
    d.columns[2].expression = "AVERAGE(Litres)";
    d.columns[2].totalExpression = "SUM(Litres)";
    d.columns[2].mask = "#,##0.0";
    d.columns[2].justify = 3;

    ReportData data;
    data.fields = {"CowID", "Name", "Litres"};
    data.kinds = {FieldKind::Whole, FieldKind::Text, FieldKind::Real};
    data.rows = {{101, QString::fromUtf8("Ren\u00e9e"), 1200.0}, {102, "Daisy", 1400.0},
                 {103, "Buttercup", QVariant()}};
    const ReportHeading heading{"Herd Test Summary", "March 2024", "H1 - Green Acres",
                                "Kaponga - Ph: 06 555 1234", QDate(2024, 3, 5)};

    QTemporaryDir dir;
    const ReportTemplate t = shippedTemplate("frStandard");
    for (int layout = 0; layout < 8; ++layout) {
        const ReportDocument doc = layOutGridReport(t, d, data, layout, heading);
        const QString pdf = dir.filePath(QStringLiteral("layout%1.pdf").arg(layout));
        writePdf(doc, pdf);
        const QString text = pdfText(pdf);
        const QString at = QStringLiteral("layout %1").arg(layout);
        for (const QString &expected :
             {QStringLiteral("Herd Test Summary"), QStringLiteral("March 2024"),
              QStringLiteral("H1 - Green Acres"), QStringLiteral("Cow ID"), QStringLiteral("Name"),
              QStringLiteral("Litres"), QString::fromUtf8("Ren\u00e9e"), QStringLiteral("Buttercup"),
              QStringLiteral("Avg"), QStringLiteral("1,300.0"), QStringLiteral("Total"),
              QStringLiteral("2,600.0"), QStringLiteral("Cows in list"), QStringLiteral("Page 1 of 1")}) {
            EXPECT_TRUE(text.contains(expected)) << at.toStdString() << ": no " << expected.toStdString()
                                                 << " in\n" << text.toStdString();
        }
    }
}

TEST(ReportPdf, ThePrinterPathPaintsTheSamePages)
{
    ReportDefinition d;
    d.columns = {column("Cow ID", 0, "CowID", 45), column("Name", 1, "Name", 110)};
    ReportData data;
    data.fields = {"CowID", "Name"};
    data.kinds = {FieldKind::Whole, FieldKind::Text};
    for (int i = 0; i < 60; ++i)
        data.rows << QVariantList{i + 1, QStringLiteral("Cow %1").arg(i + 1)};
    const ReportDocument doc = layOutGridReport(shippedTemplate("frStandard"), d, data, 3,
                                                {"Cow List", "", "", "", QDate(2024, 3, 5)});
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    printDocument(doc, printer);
    const QString text = pdfText(dir.filePath("printed.pdf"));
    EXPECT_TRUE(text.contains("Cow List")) << text.toStdString();
    EXPECT_TRUE(text.contains("Cow 60")) << text.toStdString();
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}


/*
 * Takes reports through layout and painting, then inspects what came out. Two tests lay out a
 * small grid report, write it to PDF, once directly and once through a QPrinter, and search the
 * text that pdftotext extracts. The third skips the layout step: it builds a page by hand, paints
 * it on an image and counts dark pixels, because line placement inside a box cannot be told from
 * extracted text. The PDF tests need pdftotext on the path.
 */
#include "../ReportTestSupport.h"

#include "shell/report/ReportLayout.h"
#include "shell/ui/ReportPainter.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::report;

namespace {

// The "-" makes pdftotext write to standard output. A failed start, a timeout after 30 seconds or
// a bad exit code comes back as ordinary text, so the caller's search fails and prints the reason.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ")
               + QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(ReportPdf, EveryLayoutPrintsItsTitlesColumnsAndSummaries)
{
    ReportDefinition d;
    d.count = "Cows in list";
    d.columns = {column("Cow ID", 0, "CowID", 45), column("Name", 1, "Name", 110),
                 column("Litres", 2, "Litres", 55)};
    // The column carries both an average and a total, and the mask applies to both: they are
    // expected as 1,300.0 and 2,600.0.
    d.columns[2].expression = "AVERAGE(Litres)";
    d.columns[2].totalExpression = "SUM(Litres)";
    d.columns[2].mask = "#,##0.0";
    d.columns[2].justify = 3;

    ReportData data;
    data.fields = {"CowID", "Name", "Litres"};
    data.kinds = {FieldKind::Whole, FieldKind::Text, FieldKind::Real};
    // Buttercup has no litres, and the average must leave her out: 2600 over two cows is 1300,
    // whereas over three it would be about 866.7. The accented name checks that text beyond ASCII
    // survives into the PDF.
    data.rows = {{101, QString::fromUtf8("Ren\u00e9e"), 1200.0},
                 {102, "Daisy", 1400.0},
                 {103, "Buttercup", QVariant()}};
    const ReportHeading heading{"Herd Test Summary", "March 2024", "H1 - Green Acres",
                                "Kaponga - Ph: 06 555 1234", QDate(2024, 3, 5)};

    QTemporaryDir dir;
    const ReportTemplate t = shippedTemplate("frStandard");
    // The same report goes through layouts 0 to 7, and the words below must appear in all of them,
    // however the layout arranges them.
    for (int layout = 0; layout < 8; ++layout) {
        const ReportDocument doc = layOutGridReport(t, d, data, layout, heading);
        const QString pdf = dir.filePath(QStringLiteral("layout%1.pdf").arg(layout));
        writePdf(doc, pdf);
        const QString text = pdfText(pdf);
        const QString at = QStringLiteral("layout %1").arg(layout);
        for (const QString &expected :
             {QStringLiteral("Herd Test Summary"), QStringLiteral("March 2024"),
              QStringLiteral("H1 - Green Acres"), QStringLiteral("Cow ID"), QStringLiteral("Name"),
              QStringLiteral("Litres"), QString::fromUtf8("Ren\u00e9e"),
              QStringLiteral("Buttercup"), QStringLiteral("Avg"), QStringLiteral("1,300.0"),
              QStringLiteral("Total"), QStringLiteral("2,600.0"), QStringLiteral("Cows in list"),
              QStringLiteral("Page 1 of 1")}) {
            // EXPECT rather than ASSERT, so one run lists all the missing words for all the
            // layouts.
            EXPECT_TRUE(text.contains(expected))
                << at.toStdString() << ": no " << expected.toStdString() << " in\n"
                << text.toStdString();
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
    // Numbered names make the last row recognisable: finding "Cow 60" shows that printing reached
    // the end of the data.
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
    // The test never sets an orientation on the printer, so landscape has to come from printing
    // this document.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

// A title the layout wrapped prints its lines one under the other inside its box; any other text
// keeps to one line.
TEST(ReportPdf, AWrappedTitlePrintsItsLinesOneUnderTheOther)
{
    ReportDocument doc;
    // Page and image are both 200 by 100, and the image is set to 96 dots per inch, so the box
    // coordinates can be used directly as pixel positions.
    doc.pageSize = QSizeF(200, 100);
    doc.fonts << ReportFont{QStringLiteral("DejaVu Sans"), 12, true, false};
    ReportItem title;
    title.rect = QRectF(10, 10, 60, 32);
    title.text = QStringLiteral("Preg\nConfirmed");
    title.wrapped = true;
    // Same text and size, moved right to span 110 to 170, clear of the first box. Only the wrapped
    // flag differs, so any difference in painting comes from it.
    ReportItem note = title;
    note.rect.moveLeft(110);
    note.wrapped = false;
    doc.pages << ReportPage{{title, note}};

    QImage image(200, 100, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    // A new QImage holds undefined pixels, and stray dark ones would be counted as ink.
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&image);
        paintPage(painter, doc, 0);
    }
    // Ink in the rows of a box, between two heights.
    const auto inked = [&](int left, int top, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < left + 60; ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    EXPECT_GT(inked(10, 10, 26), 20); // "Preg" in the upper half
    EXPECT_GT(inked(10, 26, 42), 40); // "Confirmed" in the lower half
    // The box runs from 10 to 42, so its middle is 26. A single centred line leaves the top and
    // bottom strips white and puts its ink between 20 and 32, even though the text still contains
    // a line break.
    EXPECT_EQ(inked(110, 10, 20), 0); // the other text is one line, in the middle
    EXPECT_EQ(inked(110, 35, 42), 0);
    EXPECT_GT(inked(110, 20, 32), 40);
}

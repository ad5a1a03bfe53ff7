/*
 * Turns a finished report document into a print preview, with the same document on offer as a PDF
 * file. The dialog asks for pages by signal and each request is painted anew from the document, so
 * nothing is kept between showings. A picture takes one step more: it is packed as PNG bytes and
 * passed to the overload that accepts those.
 */
#include "shell/ui/ReportPreview.h"

#include "core/Errors.h"
#include "platform/Prompter.h"
#include "shell/report/ReportDocument.h"
#include "shell/ui/ReportPainter.h"

#include "shell/report/ListPrinting.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace qw::report {

void showReportPreview(const ReportDocument &doc, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(doc.title);
    setUpPage(doc, printer);

    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(doc.title.isEmpty() ? QStringLiteral("Preview") : doc.title);
    // Capturing doc by reference holds because exec() returns only once the dialog has closed, so
    // the caller's document outlives each request.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&doc](QPrinter *p) { paintPages(doc, *p); });
    if (QToolBar *bar = dialog.findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *pdf = bar->addAction(QStringLiteral("Export to PDF"));
        QObject::connect(pdf, &QAction::triggered, &dialog, [&doc]() {
            QString file = prompter().saveFile(QStringLiteral("Export to PDF"),
                                               doc.title + QStringLiteral(".pdf"),
                                               QStringLiteral("PDF Files (*.pdf)"));
            if (file.isEmpty())
                return;
            // "Milk" becomes "Milk.pdf", while "Milk.PDF" stays as it is.
            if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                file += QStringLiteral(".pdf");
            try {
                writePdf(doc, file);
            } catch (const Error &e) {
                prompter().error(e.message());
            }
        });
    }
    dialog.exec();
}

} // namespace qw::report

namespace qw {

void PrintImageReport(const QImage &bitmap, const QString &title, const QString &subTitle)
{
    QByteArray png;
    QBuffer buffer(&png);
    // QBuffer takes data only once it is open for writing, so this must come before the save.
    buffer.open(QIODevice::WriteOnly);
    bitmap.save(&buffer, "PNG");
    PrintImageReport(png, bitmap.size(), title, subTitle);
}

} // namespace qw

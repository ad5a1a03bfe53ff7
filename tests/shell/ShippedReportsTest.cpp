#include "ReportTestSupport.h"

#include "core/SharedGlobals.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/report/ListPrinting.h"
#include "shell/report/ReportLayout.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QMap>
#include <gtest/gtest.h>

using namespace qw;
using namespace qw::report;

namespace {

// A printed table holding every column's field, two rows of numbers.
ReportData everyField(const ReportDefinition &definition)
{
    ReportData data;
    for (const ReportColumn &c : definition.columns) {
        if (data.fieldIndex(c.data) >= 0)
            continue;
        data.fields << c.data;
        data.kinds << FieldKind::Real;
    }
    for (double value : {2.0, 3.0}) {
        QVariantList row;
        for (int i = 0; i < data.fields.size(); ++i)
            row << value;
        data.rows << row;
    }
    return data;
}

} // namespace

// Every shipped definition printed in each layout it prints in, its summary rows included: no
// expression is left unworked in the output, no column runs past the paper and no title is cut.
TEST(ShippedReports, EveryDefinitionPrintsItsSummaryAndFitsItsPaper)
{
    test::TempFolders folders;
    folders.copyShippedDataFiles();
    // The lists the program prints in one layout of its choosing; the others in those their
    // Print drop-downs enable.
    const QMap<QString, int> fixedLayout{
        {"rptInbreed", 2},        {"rptWorkability", 0}, {"rptBullsTeam", 0}, {"rptTestDayAvg", 0},
        {"rptFactoryReceipt", 0}, {"rptDrugStock", 0},   {"rptDiary", 0},     {"rptHerdStats", 0},
        {"rptReproSire", 0},      {"rptReproTech", 0},   {"FERegColumns", 1}, {"UploadColumns", 4}};
    const ReportHeading heading{"Title", "Subtitle", "H1 - Farm", "Town - Ph: 1",
                                QDate(2024, 3, 5)};
    int printed = 0;
    for (const char *folder : {"Reports", "Groups"}) {
        const QStringList files = QDir(dataFile(QString::fromLatin1(folder)))
                                      .entryList({QStringLiteral("*.ini")}, QDir::Files);
        for (const QString &file : files) {
            const QString name = file.left(file.size() - 4);
            SCOPED_TRACE((QString::fromLatin1(folder) + '/' + name).toStdString());
            const ReportDefinition definition =
                ReadReportDefinition(QString::fromLatin1(folder), name);
            const std::array<bool, 8> allowed = layoutsAllowed(GetReportWidth(definition));
            QList<int> layouts;
            if (fixedLayout.contains(name)) {
                // What the program prints in: the layout it asks for, or one it falls back to.
                layouts << FittingLayout(fixedLayout[name], GetReportWidth(definition));
            } else {
                for (int l = 0; l < 8; ++l)
                    if (allowed[std::size_t(l)])
                        layouts << l;
                EXPECT_FALSE(layouts.isEmpty()) << "fits no layout";
            }
            const ReportTemplate tmpl =
                shippedTemplate(definition.group.isEmpty() ? "frStandard" : "frGroups");
            const ReportData data = everyField(definition);
            for (int layout : layouts) {
                const ReportDocument doc =
                    layOutGridReport(tmpl, definition, data, layout, heading);
                const double right = doc.pageSize.width() - tmpl.margins.right() + 0.5;
                for (const ReportPage &page : doc.pages) {
                    EXPECT_EQ(cutTexts(doc, page), "") << "layout " << layout;
                    for (const ReportItem &item : page.items) {
                        EXPECT_FALSE(item.text.contains(QLatin1String("<rds."))
                                     || item.text.startsWith('['))
                            << "layout " << layout << ": " << item.name.toStdString() << " prints "
                            << item.text.toStdString();
                        EXPECT_LE(item.rect.right(), right)
                            << "layout " << layout << ": " << item.name.toStdString() << " "
                            << item.text.toStdString() << " runs off the page";
                    }
                }
                ++printed;
            }
        }
    }
    EXPECT_GT(printed, 30);
}

// The lists printed in a layout the program chooses are made for it (no fallback needed).
TEST(ShippedReports, FixedLayoutListsFitTheirLayout)
{
    test::TempFolders folders;
    folders.copyShippedDataFiles();
    const struct {
        const char *report;
        int layout;
    } lists[] = {{"rptInbreed", 2}, {"rptWorkability", 0}, {"rptBullsTeam", 0}};
    for (const auto &l : lists) {
        const int width =
            GetReportWidth(ReadReportDefinition("Reports", QString::fromLatin1(l.report)));
        EXPECT_TRUE(layoutsAllowed(width)[std::size_t(l.layout)]) << l.report << " " << width;
        EXPECT_EQ(FittingLayout(l.layout, width), l.layout) << l.report;
    }
    // A list too wide for the layout asked prints in one with room for it.
    EXPECT_EQ(FittingLayout(4, 397), 0); // 3 columns: 2, then 1 of the same orientation
    EXPECT_EQ(FittingLayout(2, 500), 0);
    EXPECT_EQ(FittingLayout(0, 900), 1); // then landscape
    EXPECT_EQ(FittingLayout(3, 600), 1);
    EXPECT_EQ(FittingLayout(6, 100), 6);
}

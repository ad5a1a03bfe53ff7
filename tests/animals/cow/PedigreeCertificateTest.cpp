/*
 * Builds pedigree certificates from a small farm and inspects the finished document. The fixture
 * fills the position table, Build turns it and a generation count into a report, and the helpers
 * search the first page by text or by place. One test goes further and reads the text back from a
 * written PDF. The two calculation rules, CPI and shown days, are also tested alone, without a
 * farm.
 */
#include "animals/cow/PedigreeCertificate.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "animals/cow/CowFixture.h"

#include "shell/ui/ReportPainter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace qw::test {
namespace {

using report::ReportItem;

class PedigreeCertificateTest : public CowPageTest {
protected:
    PedigreeCertificateTest()
    {
        // Born on 1 July 2010, she is 12 years and 1 month old at a calving on 1 August 2022,
        // which the certificate prints as 12y 1m. The doubled quote stores a single one, as in the
        // text looked for later.
        dm->RunSQL(
            QStringLiteral("UPDATE Cow SET DateOfBirth = #7/1/2010#, StudName = 'ROSE O''HARA' "
                           "WHERE NationalID = '%1'")
                .arg(sample.inMilk));
        // Position 1 is the cow herself and 2 her sire. The parents of position n stand at 2n and
        // 2n + 1, so the sire's dam is at 5.
        positions[1] = sample.inMilk;
        positions[2] = sample.aiBull;
    }
    // A lactation calved on 1 August of that year.
    void addLactation(int year, const QString &terminated, int piProtein = 100, int piFat = 100)
    {
        // The termination date goes into the statement without quotes or marks added, so callers
        // pass a whole literal such as #6/1/2012#. Total milk, 6100, differs from standard milk,
        // 6000, so a mix-up of the two columns would show.
        ASSERT_TRUE(dm->RunSQL(
            QStringLiteral("INSERT INTO Lactation (NationalID, CalvingDate, TerminationDate, "
                           "StandardMilk, StandardFatKg, StandardProteinKg, PIProtein, PIFat, "
                           "TotalMilk) VALUES ('%1', #8/1/%2#, %3, 6000, 240, 200, %4, %5, 6100)")
                .arg(sample.inMilk)
                .arg(year)
                .arg(terminated)
                .arg(piProtein)
                .arg(piFat)));
    }
    QList<ReportItem> items(const report::ReportDocument &doc)
    {
        // A document without pages gives an empty list, so a test fails on what it expects and
        // does not crash in first().
        return doc.pages.isEmpty() ? QList<ReportItem>() : doc.pages.first().items;
    }
    // The texts printed at a top inside the cow box at (11, 138).
    QStringList textsAt(const report::ReportDocument &doc, double top, double left = 11 + 37.7953,
                        double right = 11 + 216 + 37.7953)
    {
        QStringList texts;
        // An item has to lie wholly between left and right, which keeps out a neighbouring box
        // with text at the same height. Tops are compared with qFuzzyCompare because they are sums
        // of fractions.
        for (const ReportItem &it : items(doc))
            if (it.kind == ReportItem::Kind::Text && qFuzzyCompare(it.rect.top(), top + 37.7953)
                && it.rect.left() >= left && it.rect.right() <= right)
                texts << it.text;
        return texts;
    }
    bool printed(const report::ReportDocument &doc, const QString &text)
    {
        // The whole text of an item has to match, not a part of it.
        for (const ReportItem &it : items(doc))
            if (it.text == text)
                return true;
        return false;
    }
    PedigreeCertificate::Positions positions;
};

TEST_F(PedigreeCertificateTest, TheNewestTenLactationsPrintWithTheirDaysAndCpi)
{
    // With the two below this makes twelve lactations, two more than the certificate has lines
    // for. The newest ten start with 2022 and end with 2013.
    for (int year = 2011; year <= 2020; ++year)
        addLactation(year, QStringLiteral("#6/1/%1#").arg(year + 1)); // 304 days
    addLactation(2021, QStringLiteral("#6/17/2022#"), 101, 100);      // 320 days
    addLactation(2022, QStringLiteral("#5/18/2023#"));                // 290 days
    const report::ReportDocument doc =
        PedigreeCertificate::Build(4, QStringLiteral("1234567"), positions, QString());
    // Line 0 at 138 + 109 is the newest lactation; line 9 is the tenth; nothing below it.
    EXPECT_EQ(textsAt(doc, 138 + 109),
              (QStringList{QStringLiteral("12y 1m"), QStringLiteral("6000"), QStringLiteral("240"),
                           QStringLiteral("200"), QStringLiteral("100"), QStringLiteral("290")}));
    // mid(4) skips age, milk, fat and protein and leaves the CPI and the days; the 320 days are
    // shown as 305.
    EXPECT_EQ(textsAt(doc, 138 + 109 + 17).mid(4),
              (QStringList{QStringLiteral("101"), QStringLiteral("305")}));
    EXPECT_EQ(textsAt(doc, 138 + 109 + 17 * 9).value(0), QStringLiteral("3y 1m"));
    // The total covers the whole twelve lactations, including the two not printed: 12 times 6100
    // is 73200.
    EXPECT_EQ(textsAt(doc, 138 + 111 + 17 * 10).value(1), QStringLiteral("M:73200"));
    EXPECT_TRUE(printed(doc, QStringLiteral("ROSE O'HARA")));
    EXPECT_TRUE(printed(doc, QStringLiteral("Test Farm")));
    EXPECT_FALSE(printed(doc, QStringLiteral("ABV:")));
}

TEST_F(PedigreeCertificateTest, EmptyPositionsPrintOutlinesAndTheNoteAndAbvShowWhenPresent)
{
    ASSERT_TRUE(dm->RunSQL(QStringLiteral("INSERT INTO ABV (NationalID, ABVDate, ASI, Milk) VALUES "
                                          "('%1', #4/1/2024#, 150, 300)")
                               .arg(sample.inMilk)));
    const report::ReportDocument doc = PedigreeCertificate::Build(
        3, QStringLiteral("1234567"), positions, QStringLiteral("Bred on the farm"));
    int outlines = 0;
    // A frame without a fill counts as an outline. Three generations have 1 + 2 + 4 = 7 positions,
    // and most of these are empty here, so empty positions must be drawn too.
    for (const ReportItem &it : items(doc))
        if (it.kind == ReportItem::Kind::Frame && it.fill.isEmpty())
            ++outlines;
    EXPECT_EQ(outlines, 7 + 1); // seven positions and the ABV block
    EXPECT_TRUE(printed(doc, QStringLiteral("Bred on the farm")));
    EXPECT_TRUE(printed(doc, QStringLiteral("01/04/24")));
    EXPECT_TRUE(printed(doc, QStringLiteral("AIBULL")));

    const report::ReportDocument four =
        PedigreeCertificate::Build(4, QString(), positions, QString());
    outlines = 0;
    for (const ReportItem &it : items(four))
        if (it.kind == ReportItem::Kind::Frame && it.fill.isEmpty())
            ++outlines;
    // A fourth generation adds eight positions, which makes 15, and the ABV block is drawn as
    // before.
    EXPECT_EQ(outlines, 15 + 1);
    // Without a herd code there is no herd to take the farm's name from.
    EXPECT_FALSE(printed(four, QStringLiteral("Test Farm")));
}

TEST_F(PedigreeCertificateTest, DamsOfTheNationalDamListPrintInTheirBoxes)
{
    // The sire's dam (5) and the great-granddams (9 to 15) are rarely the farm's own cows.
    const struct {
        int position;
        const char *id;
        const char *studName;
    } dams[] = {{5, "NASIS0005", "SIRES MOTHER"},
                {9, "NASIS0009", "GREAT DAM NINE"},
                {11, "NASIS0011", "GREAT DAM ELEVEN"},
                {13, "NASIS0013", "GREAT DAM THIRTEEN"},
                {15, "NASIS0015", "GREAT DAM FIFTEEN"}};
    for (const auto &d : dams) {
        ASSERT_TRUE(dm->RunSQLParams(
            QStringLiteral("INSERT INTO NASISDam (NationalID, HerdCode, CowID, "
                           "StudName, Herdbook) VALUES (?, 'NASIS', ?, ?, 'HB1')"),
            {QString::fromLatin1(d.id), d.position, QString::fromLatin1(d.studName)}));
        // Positions 4, 6 and 7 stay empty, so great-granddams 9, 13 and 15 must print although the
        // box of their own offspring has nobody in it.
        positions[d.position] = QString::fromLatin1(d.id);
    }
    const report::ReportDocument doc =
        PedigreeCertificate::Build(4, QStringLiteral("1234567"), positions, QString());
    for (const auto &d : dams)
        EXPECT_TRUE(printed(doc, QString::fromLatin1(d.studName))) << d.position;
    // The farm's own cow stays first: her stud name, not the list's.
    EXPECT_TRUE(printed(doc, QStringLiteral("ROSE O'HARA")));
}

TEST_F(PedigreeCertificateTest, TheCertificateWritesAPdfThatReadsBack)
{
    addLactation(2022, QStringLiteral("#5/18/2023#"));
    const report::ReportDocument doc = PedigreeCertificate::Build(
        4, QStringLiteral("1234567"), positions, QStringLiteral("Bred at Green Acres"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pedigree.pdf"));
    writePdf(doc, pdf);
    QProcess p;
    // Needs the pdftotext program on the path; without it the test fails and is not skipped. The
    // dash sends the text to standard output, where it can be read without a second file.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString &expected :
         {QStringLiteral("4 Generation Pedigree"), QStringLiteral("ROSE O'HARA"),
          QStringLiteral("AIBULL"), QStringLiteral("Bred at Green Acres"), QStringLiteral("290"),
          QStringLiteral("Test Farm")})
        EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << "\n" << qPrintable(text);
}

TEST_F(PedigreeCertificateTest, AMissingTemplateIsAnErrorThatNamesIt)
{
    QFile::remove(dataFile(QStringLiteral("Reports/frPedigree3.json")));
    try {
        // Three generations use a template of their own, so removing this one is enough to make
        // Build fail. An exception of another type would pass the catch below and fail the test.
        PedigreeCertificate::Build(3, QString(), positions, QString());
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("frPedigree3.json")))
            << qPrintable(e.message());
    }
}

TEST(PedigreeRules, CpiWeighsProteinAndFatAndDaysStopAt305)
{
    EXPECT_EQ(PedigreeCertificate::CPI(101, 100), 101);
    // A plain mean would be 100.5 for the first pair and 97.5 for this one, and neither rounding
    // halves up nor cutting them off gives both 101 and 97: protein has to weigh more than fat.
    EXPECT_EQ(PedigreeCertificate::CPI(95, 100), 97);
    EXPECT_EQ(PedigreeCertificate::ShownDays(320), 305);
    EXPECT_EQ(PedigreeCertificate::ShownDays(290), 290);
}

} // namespace
} // namespace qw::test

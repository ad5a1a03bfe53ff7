/*
 * Fills a report template with a cow's pedigree certificate and hands the finished document to the
 * viewer. Build loads the template for the number of generations, wraps its title band in a Layout
 * and walks a table of fixed places, drawing at each one the box for the national ID of that
 * position. Layout reads the database itself while it draws, so the positions carry nothing but
 * IDs, and an empty ID leaves an empty outlined box. The boxes are added to the template's own
 * band, so they must be there before the template is laid out.
 */
#include "animals/cow/PedigreeCertificate.h"

#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/db/StatementRows.h"
#include "shell/report/ReportLayout.h"
#include "shell/report/ReportViewer.h"
#include "shell/report/RuntimeObjects.h"

#include <QDir>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace qw {
namespace {

using report::AddReportMemo;
using report::AddReportShape;
using report::TemplateBand;

constexpr int Left = 0;
constexpr int Right = 1;
constexpr double MemoHeight = 16;

// Runs the statement on the shared connection dm->db with the values bound to its question marks.
// Callers take an empty map to mean that there is no such row.
QVariantMap firstOf(const QString &sql, const QVariantList &values)
{
    return db::firstNamedRowOf(dm->db, sql, values);
}

// A value as the certificate prints it: whole numbers without decimals, dates day first.
QString shown(const QVariant &value)
{
    // QVariantMap::value gives an invalid variant for a column the row does not have. Printing
    // that as nothing lets rows of the Cow and the NASISDam table feed the same boxes, whatever
    // columns they differ in.
    if (value.isNull() || !value.isValid())
        return {};
    // A whole double goes through qint64 to lose its decimals: 6000.0 prints as "6000" and 12.5 as
    // "12.5". The other doubles get QString::number's default of six significant digits.
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        return d == std::trunc(d) ? QString::number(static_cast<qint64>(d)) : QString::number(d);
    }
    return value.toString();
}

// A null value becomes an invalid date without going through the conversion. shortDate then prints
// nothing, and lactationDays takes it as a lactation that has not ended.
QDate variantToDate(const QVariant &value)
{
    return value.isNull() ? QDate() : variantToDateTime(value).date();
}

QString shortDate(const QVariant &value)
{
    // 1 February 2024 prints as "01/02/24"; an invalid date prints as an empty text instead of a
    // placeholder.
    const QDate d = variantToDate(value);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString();
}

// Draws the certificate's parts into one template band. Coordinates are absolute within the band;
// l and t are the left and top of a box, and its contents are placed by offsets from them. The
// flag four_ picks between the narrow boxes of four generations (216 wide) and the wide ones of
// three (313).
class Layout {
public:
    // w_ is computed from four_, so four_ must stay declared before w_: members are initialised in
    // the order of their declaration, not of this list.
    Layout(TemplateBand &band, int generations)
        : band_(band),
          four_(generations == 4),
          w_(four_ ? 216 : 313)
    {
    }

    void memo(const QString &text, double left, double top, double width,
              double height = MemoHeight, int align = Left)
    {
        // AddReportMemo takes its numbers in another order than this method: left, align, height,
        // width, top. They convert into one another silently, so a swapped pair would still
        // compile.
        AddReportMemo(band_, text, left, align, height, width, top);
    }
    // A caption with its value straight after it on the same line.
    void labelled(const QString &caption, const QString &value, double left, double top,
                  double captionWidth, double valueWidth)
    {
        memo(caption, left, top, captionWidth);
        memo(value, left + captionWidth, top, valueWidth);
    }
    void right(const QString &text, double left, double top, double width)
    {
        memo(text, left, top, width, MemoHeight, Right);
    }
    void outline(double l, double t, double width, double height)
    {
        // The empty colour and the black one stand in the opposite places to those in cowBox's
        // strips, which pass a colour first and leave the second empty. That makes this a frame
        // and those filled bars.
        AddReportShape(band_, l, t, width, height, QString(), QStringLiteral("#000000"));
    }

    void herdHeader(const QString &herdCode, double l, double t)
    {
        // Without a herd code, or without a Herd row for it, nothing is drawn and the certificate
        // simply has no header. The three lines lie 17 apart, one more than the height of a memo.
        if (herdCode.isEmpty())
            return;
        const QVariantMap herd =
            firstOf(QStringLiteral("SELECT * FROM Herd WHERE Herdcode = ?"), {herdCode});
        if (herd.isEmpty())
            return;
        memo(shown(herd.value(QStringLiteral("Name"))), l, t, 216);
        memo(shown(herd.value(QStringLiteral("Address3"))), l, t + 17, 216);
        memo(QStringLiteral("Phone:"), l, t + 34, 42);
        memo(shown(herd.value(QStringLiteral("Phone"))), l + 45, t + 34, 171);
    }

    void abv(const QString &nationalId, double l, double t)
    {
        const QVariantMap abv =
            firstOf(QStringLiteral("SELECT * FROM ABV WHERE NationalID = ?"), {nationalId});
        // Unlike the ancestor boxes, this one disappears altogether, outline included, when the
        // cow has no ABV row.
        if (abv.isEmpty())
            return;
        auto v = [&abv](const char *f) { return shown(abv.value(QString::fromLatin1(f))); };
        const QString date = shortDate(abv.value(QStringLiteral("ABVDate")));
        labelled(QStringLiteral("ABV:"), date, l + 5, t + 6, 40, 55);
        // The narrow layout sets six values in two columns over three lines, 62 high; the wide one
        // sets them over two lines, 45 high. Build places the note below by these heights, so a
        // change here must be carried over there.
        if (four_) {
            labelled(QStringLiteral("ASI:"), v("ASI"), l + 116, t + 6, 40, 55);
            labelled(QStringLiteral("Milk:"), v("Milk"), l + 5, t + 23, 40, 55);
            labelled(QStringLiteral("Prot:"), v("Protein"), l + 116, t + 23, 40, 55);
            labelled(QStringLiteral("Fat:"), v("Fat"), l + 5, t + 40, 40, 55);
            labelled(QStringLiteral("Rel%:"), v("Reliability"), l + 116, t + 40, 40, 55);
            outline(l, t, 216, 62);
        } else {
            labelled(QStringLiteral("ASI:"), v("ASI"), l + 233, t + 6, 40, 55);
            labelled(QStringLiteral("Milk:"), v("Milk"), l + 5, t + 23, 40, 35);
            labelled(QStringLiteral("Fat:"), v("Fat"), l + 81, t + 23, 40, 35);
            labelled(QStringLiteral("Prot:"), v("Protein"), l + 157, t + 23, 40, 35);
            labelled(QStringLiteral("Rel%:"), v("Reliability"), l + 233, t + 23, 40, 55);
            outline(l, t, 313, 45);
        }
    }

    // Draws a full cow box with room for the given number of lactation lines. An empty ID gives
    // the bare outline; an ID found in neither cow table gives the outline and the two strips, but
    // no text.
    void cowBox(const QString &nationalId, int lines, double l, double t)
    {
        if (!nationalId.isEmpty()) {
            // The first strip lies behind the column titles and the second behind the "Life:"
            // line. Both are added ahead of the texts that share their place, and their tops must
            // match the t + 91 and the lifeTop used in cowDetails.
            AddReportShape(band_, l, t + 91, w_, 16, QLatin1String(report::kHeadingStripColour),
                           {});
            AddReportShape(band_, l, t + 111 + 17 * lines, w_, 16,
                           QLatin1String(report::kHeadingStripColour), {});
            const QVariantMap cow = damOf(nationalId);
            if (!cow.isEmpty())
                cowDetails(cow, nationalId, lines, l, t);
        }
        // Ten lactation lines make the box 17 * 10 + 135 = 305 high and six make it 237. The tops
        // in placesOf count on these heights.
        outline(l, t, w_, 17 * lines + 135);
    }

    void bullBox(const QString &nationalId, double l, double t)
    {
        // An empty ID skips the query. The outline at the end is drawn in either case, so an
        // unknown sire still shows as an empty box in the tree.
        const QVariantMap bull =
            nationalId.isEmpty()
                ? QVariantMap()
                : firstOf(QStringLiteral("SELECT * FROM Bull WHERE NationalID = ?"), {nationalId});
        if (!bull.isEmpty()) {
            auto v = [&bull](const char *f) { return shown(bull.value(QString::fromLatin1(f))); };
            const QString dob = shortDate(bull.value(QStringLiteral("DateOfBirth")));
            memo(v("BullID"), l + 5, t + 6, four_ ? 206 : 303);
            // A height of 33 instead of 16 leaves the name room for a second line before the
            // herdbook line at t + 54.
            memo(v("Name"), l + 5, t + 22, four_ ? 203 : 303, 33);
            if (four_) {
                labelled(QStringLiteral("HBook:"), v("Herdbook"), l + 5, t + 54, 44, 70);
                labelled(QStringLiteral("DoB:"), dob, l + 119, t + 54, 40, 52);
            } else {
                // The herdbook number overlaps the end of its caption's box.
                memo(QStringLiteral("Herdbook:"), l + 5, t + 54, 75);
                memo(v("Herdbook"), l + 75, t + 54, 80);
                labelled(QStringLiteral("DoB:"), dob, l + 193, t + 54, 40, 75);
            }
        }
        outline(l, t, w_, 77);
    }

    // A dam with her heading alone, without lactations. The width is fixed at 216 because only the
    // four-generation list of places has boxes of this kind.
    void smallCowBox(const QString &nationalId, double l, double t)
    {
        const QVariantMap cow = nationalId.isEmpty() ? QVariantMap() : damOf(nationalId);
        if (!cow.isEmpty())
            narrowCowHeading(cow, l, t);
        outline(l, t, 216, 77);
    }

private:
    // A cow of the pedigree: one of the farm's, else a dam of the national dam list (the dams of
    // bought-in sires are there only), as the card's pedigree shows them.
    QVariantMap damOf(const QString &nationalId) const
    {
        // The farm's own record wins when both tables know the ID. When neither does, the empty
        // map tells the caller to write no details.
        QVariantMap cow =
            firstOf(QStringLiteral("SELECT * FROM Cow WHERE NationalID = ?"), {nationalId});
        if (cow.isEmpty())
            cow = firstOf(QStringLiteral("SELECT * FROM NASISDam WHERE NationalID = ?"),
                          {nationalId});
        return cow;
    }

    // The cow's herd, ID, stud name, herdbook and birth date as a box of the narrow
    // (four-generation) layout shows them.
    void narrowCowHeading(const QVariantMap &cow, double l, double t)
    {
        auto v = [&cow](const char *f) { return shown(cow.value(QString::fromLatin1(f))); };
        memo(v("HerdCode"), l + 5, t + 6, 80);
        memo(v("CowID"), l + 85, t + 6, 80);
        memo(v("StudName"), l + 5, t + 22, 206, 33);
        // This line ends at t + 70, exactly where cowDetails puts the national ID and score of a
        // full cow box. smallCowBox uses the same heading in a box that ends at t + 77.
        labelled(QStringLiteral("HBook:"), v("Herdbook"), l + 5, t + 54, 44, 70);
        labelled(QStringLiteral("DoB:"), shortDate(cow.value(QStringLiteral("DateOfBirth"))),
                 l + 119, t + 54, 40, 52);
    }

    // Writes the text of a full cow box from top to bottom: heading, column titles, one line per
    // lactation with the newest calving first, and the lifetime totals. It expects a cow that was
    // found, and takes the national ID separately for the queries.
    void cowDetails(const QVariantMap &cow, const QString &nationalId, int lines, double l,
                    double t)
    {
        auto v = [&cow](const char *f) { return shown(cow.value(QString::fromLatin1(f))); };
        if (four_) {
            narrowCowHeading(cow, l, t);
            labelled(QStringLiteral("Nat ID:"), nationalId, l + 5, t + 70, 44, 70);
            labelled(QStringLiteral("Score:"), v("TotalScore"), l + 119, t + 70, 40, 52);
        } else {
            memo(v("HerdCode"), l + 5, t + 6, 100);
            memo(v("CowID"), l + 105, t + 6, 95);
            memo(v("StudName"), l + 5, t + 22, 304, 33);
            const QString dob = shortDate(cow.value(QStringLiteral("DateOfBirth")));
            labelled(QStringLiteral("Herdbook:"), v("Herdbook"), l + 5, t + 54, 75, 80);
            labelled(QStringLiteral("DoB:"), dob, l + 160, t + 54, 75, 75);
            labelled(QStringLiteral("National ID:"), nationalId, l + 5, t + 70, 75, 80);
            labelled(QStringLiteral("Score:"), v("TotalScore"), l + 160, t + 70, 75, 75);
        }
        // The columns of the lactation lines: title, left, width.
        struct Column {
            const char *title;
            double left, width;
        };
        // Offsets are from the left of the box, and a column starts where the one before it ends.
        // The last one ends at 179 + 32 = 211 of 216 here, and at 269 + 40 = 309 of 313 in the
        // wide layout.
        static const Column four[] = {{"Calving", 5, 44}, {"Milk", 49, 40}, {"FKg", 89, 30},
                                      {"PKg", 119, 30},   {"CPI", 149, 30}, {"Days", 179, 32}};
        static const Column three[] = {{"Calving", 5, 50}, {"Milk", 55, 44}, {"FKg", 99, 34},
                                       {"F%", 133, 34},    {"PKg", 167, 34}, {"P%", 201, 34},
                                       {"CPI", 235, 34},   {"Days", 269, 40}};
        QList<Column> columns;
        if (four_)
            columns = QList<Column>(std::begin(four), std::end(four));
        else
            columns = QList<Column>(std::begin(three), std::end(three));
        for (int c = 0; c < columns.size(); ++c)
            memo(QString::fromLatin1(columns[c].title), l + columns[c].left, t + 91,
                 columns[c].width, MemoHeight, c == 0 ? Left : Right);

        const QDate birth = variantToDate(cow.value(QStringLiteral("DateOfBirth")));
        // The query takes the newest lactations, as many as the box has lines. IIF keeps the
        // division away from a zero or null milk figure and yields Null there. 240 kg of fat in
        // 6000 of milk gives 4 percent.
        const QList<QVariantMap> lactations = db::namedRowsOf(
            dm->db,
            QStringLiteral("SELECT TOP %1 *, IIF(StandardMilk > 0,StandardFatKg / StandardMilk * "
                           "100,Null) AS StandardFatPercent, IIF(StandardMilk > 0,"
                           "StandardProteinKg / StandardMilk * 100,Null) AS StandardProteinPercent "
                           "FROM Lactation WHERE NationalID = ? ORDER BY CalvingDate DESC")
                .arg(lines),
            {nationalId});
        // The second bound keeps the rows inside the box even when the query returns more than
        // asked, as TOP does in Access when calving dates tie for the last place.
        for (int i = 0; i < lactations.size() && i < lines; ++i) {
            const QVariantMap &lact = lactations.at(i);
            auto lv = [&lact](const char *f) { return lact.value(QString::fromLatin1(f)); };
            // With ten lines the last row starts at t + 109 + 153 = t + 262 and ends at t + 278,
            // just above the strip at t + 281.
            const double top = t + 109 + 17 * i;
            const QDate calved = variantToDate(lv("CalvingDate"));
            // The cells must be added in the order of the column table chosen above, six for four
            // generations and eight for three, because the loop below pairs them by index. The
            // Calving column shows the cow's age at calving, not the date.
            QStringList cells{AgeYM(birth, calved), shown(lv("StandardMilk")),
                              shown(lv("StandardFatKg"))};
            // A Null percentage prints as nothing rather than as 0.00; a value of 4 prints as
            // "4.00".
            auto percent = [&lv](const char *f) {
                return lv(f).isNull() ? QString() : QString::asprintf("%1.2f", lv(f).toDouble());
            };
            if (!four_)
                cells << percent("StandardFatPercent");
            cells << shown(lv("StandardProteinKg"));
            if (!four_)
                cells << percent("StandardProteinPercent");
            // A null index counts as 0 in toLongLong, so this cell holds a number even for a
            // lactation without indexes.
            cells << QString::number(
                PedigreeCertificate::CPI(lv("PIProtein").toLongLong(), lv("PIFat").toLongLong()));
            cells << lactationDays(nationalId, lact, calved);
            for (int c = 0; c < columns.size(); ++c)
                memo(cells.at(c), l + columns[c].left, top, columns[c].width, MemoHeight,
                     c == 0 ? Left : Right);
        }

        // The totals run over all her lactations, not just the lines shown, and add up the Total
        // columns instead of the Standard ones. A sum over no rows still returns one row, of
        // Nulls, so the captions then stand without figures.
        const QVariantMap life = firstOf(
            QStringLiteral("SELECT Sum(Lactation.TotalMilk) AS LifeMilk, Sum(Lactation.TotalFatKg) "
                           "AS LifeFat, Sum(Lactation.TotalProteinKg) AS LifeProtein FROM "
                           "Lactation WHERE NationalID = ?"),
            {nationalId});
        auto lifeOf = [&life](const char *f) { return shown(life.value(QString::fromLatin1(f))); };
        const double lifeTop = t + 111 + 17 * lines;
        memo(QStringLiteral("Life:"), l + 5, lifeTop, 29);
        if (four_) {
            memo(QStringLiteral("M:") + lifeOf("LifeMilk"), l + 34, lifeTop, 59);
            memo(QStringLiteral("F:") + lifeOf("LifeFat"), l + 93, lifeTop, 59);
            memo(QStringLiteral("P:") + lifeOf("LifeProtein"), l + 152, lifeTop, 59);
        } else {
            memo(QStringLiteral("Milk:") + lifeOf("LifeMilk"), l + 48, lifeTop, 85);
            memo(QStringLiteral("Fat:") + lifeOf("LifeFat"), l + 134, lifeTop, 85);
            memo(QStringLiteral("Prot:") + lifeOf("LifeProtein"), l + 220, lifeTop, 85);
        }
    }

    // A terminated lactation counts to its end; any other to its latest test day. Without
    // either nothing is known, and nothing is shown.
    static QString lactationDays(const QString &nationalId, const QVariantMap &lact,
                                 const QDate &calved)
    {
        const QDate ended = variantToDate(lact.value(QStringLiteral("TerminationDate")));
        // The end of the lactation takes precedence, so no test day is looked up for a lactation
        // that has one.
        if (ended.isValid())
            return QString::number(PedigreeCertificate::ShownDays(calved.daysTo(ended)));
        // The calving date is passed as the row holds it, not as the QDate in calved, which has
        // lost the time of day. The test days are matched by equality on it.
        const QVariantMap test =
            firstOf(QStringLiteral("SELECT Top 1 * FROM TestDay WHERE (NationalID = ?) AND "
                                   "(CalvingDate = ?) ORDER BY TestDate DESC"),
                    {nationalId, lact.value(QStringLiteral("CalvingDate"))});
        if (test.isEmpty())
            return {};
        const QDate tested = variantToDate(test.value(QStringLiteral("TestDate")));
        return QString::number(PedigreeCertificate::ShownDays(calved.daysTo(tested)));
    }

    // A reference into the template that Build holds, so a Layout must not outlive that template.
    TemplateBand &band_;
    bool four_;
    double w_;
};

// One box of the tree: the pedigree position whose ID it shows, the kind of box, and its left and
// top in the band. The number of lines counts for Cow boxes only and is 0 for the others.
struct Place {
    int position;
    enum Kind { Cow, Bull, SmallCow } kind;
    int lines;
    double left, top;
};

// Gives the boxes for a number of generations; a number other than 4 gets the three-generation
// list. Even positions are sires and odd ones from 3 up are dams.
const QList<Place> &placesOf(int generations)
{
    // Boxes of a generation share a left, 258 apart for a width of 216. The tops follow from the
    // box heights: the sire at 9 ends at 9 + 77 = 86 and the dam below starts at 89; a six-line
    // cow box from 89 ends at 326 and the next sire starts at 334.
    static const QList<Place> four{
        {1, Place::Cow, 10, 11, 138},       {2, Place::Bull, 0, 269, 9},
        {3, Place::Cow, 10, 269, 334},      {4, Place::Bull, 0, 527, 9},
        {5, Place::Cow, 6, 527, 89},        {6, Place::Bull, 0, 527, 334},
        {7, Place::Cow, 6, 527, 414},       {8, Place::Bull, 0, 785, 9},
        {10, Place::Bull, 0, 785, 169},     {12, Place::Bull, 0, 785, 334},
        {14, Place::Bull, 0, 785, 494},     {9, Place::SmallCow, 0, 785, 89},
        {11, Place::SmallCow, 0, 785, 249}, {13, Place::SmallCow, 0, 785, 414},
        {15, Place::SmallCow, 0, 785, 574}};
    static const QList<Place> three{{1, Place::Cow, 10, 11, 142},  {2, Place::Bull, 0, 367, 9},
                                    {3, Place::Cow, 10, 367, 334}, {4, Place::Bull, 0, 723, 9},
                                    {5, Place::Cow, 6, 723, 89},   {6, Place::Bull, 0, 723, 334},
                                    {7, Place::Cow, 6, 723, 414}};
    return generations == 4 ? four : three;
}

} // namespace

PedigreeCertificate::Positions PedigreeCertificate::PositionsOf(const QString &nationalId,
                                                                const db::Dataset &pedigree)
{
    Positions positions;
    positions[1] = nationalId;
    // Without an open pedigree row the certificate can still be built: the cow herself is filled
    // in, and the ancestors keep empty IDs.
    if (!pedigree.isOpen() || pedigree.isEmpty())
        return positions;
    for (int p = 2; p <= 15; ++p) {
        const QString field = QString::number(p) + QStringLiteral("NationalID");
        // A field that the dataset does not have leaves its position empty, so a pedigree of fewer
        // generations can be passed too.
        if (pedigree.hasField(field))
            positions[p] = pedigree.asString(field);
    }
    return positions;
}

int PedigreeCertificate::CPI(qint64 piProtein, qint64 piFat)
{
    // A protein index of 110 and a fat index of 105 give 66 + 42 = 108.
    return static_cast<int>(std::nearbyint(piProtein * 0.6 + piFat * 0.4));
}

int PedigreeCertificate::ShownDays(double days)
{
    // 287 days are shown as 287, while 412 are cut to 305. The rounding comes first, so both sides
    // of the comparison are ints.
    return std::min(305, static_cast<int>(std::nearbyint(days)));
}

// Each call loads the template anew and fills that copy, so nothing of one certificate is left
// over in the next.
report::ReportDocument PedigreeCertificate::Build(int generations, const QString &herdCode,
                                                  const Positions &positions, const QString &note)
{
    const QString file = QStringLiteral("Reports/frPedigree%1.json").arg(generations);
    report::ReportTemplate tmpl = report::ReportTemplate::load(dataFile(file));
    // The pointer leads into tmpl, so what Layout adds through it becomes part of the template
    // that is laid out at the end.
    TemplateBand *band = tmpl.band(QStringLiteral("ReportTitle1"));
    if (!band)
        throw InvalidInput(QStringLiteral("The report template %1 has no band ReportTitle1.")
                               .arg(QDir::toNativeSeparators(dataFile(file))));
    Layout layout(*band, generations);
    const bool four = generations == 4;
    layout.herdHeader(herdCode, 11, 72);
    // The cow's own box starts at 138 and is 305 high, so it ends at 443 and the breeding values
    // follow at 446; with three generations it runs from 142 to 447 and they follow at 450. The
    // note starts below them, at 446 + 62 + 3 = 511 or 450 + 45 + 4 = 499.
    layout.abv(positions[1], 11, four ? 446 : 450);
    if (!note.isEmpty()) {
        if (four)
            layout.memo(note, 11, 511, 216, 118);
        else
            layout.memo(note, 11, 499, 313, 118);
    }
    // The order of the list does not matter for the result, as the boxes have fixed places and do
    // not overlap. Positions that the chosen list leaves out, such as 8 to 15 with three
    // generations, are ignored.
    for (const Place &place : placesOf(generations)) {
        const QString &id = positions[place.position];
        switch (place.kind) {
        case Place::Cow: layout.cowBox(id, place.lines, place.left, place.top); break;
        case Place::Bull: layout.bullBox(id, place.left, place.top); break;
        case Place::SmallCow: layout.smallCowBox(id, place.left, place.top); break;
        }
    }
    return report::layOutTitleReport(tmpl, QStringLiteral("Pedigree Certificate"));
}

namespace {

// The cow dataset must stand on the cow to print, because her ID is read from its current row.
// That ID becomes position 1, and the pedigree row supplies the rest.
void printPedigree(int generations, const QString &herdCode, const db::Dataset &cow,
                   const db::Dataset &pedigree, const QString &note)
{
    const QString nationalId = cow.asString(QStringLiteral("NationalID"));
    report::reportViewer().show(PedigreeCertificate::Build(
        generations, herdCode, PedigreeCertificate::PositionsOf(nationalId, pedigree), note));
}

} // namespace

void PrintPedigree4(const QString &herdCode, const db::Dataset &cow, const db::Dataset &pedigree,
                    const QString &note)
{
    printPedigree(4, herdCode, cow, pedigree, note);
}

void PrintPedigree3(const QString &herdCode, const db::Dataset &cow, const db::Dataset &pedigree,
                    const QString &note)
{
    printPedigree(3, herdCode, cow, pedigree, note);
}

} // namespace qw

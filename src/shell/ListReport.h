#pragma once

// A page's list: its statement built as lines from the Display box, the page's fields and FROM,
// the current group, the page's own conditions, two filters and the herd; shown in a dataset
// with the definition's client sort, or run "INTO Report" for printing; its sort stored by a
// click on a column title; the subtitle of its printout.
//
// A page holds one ListReport per list (`ListReport list{"Reports", "rptProduction"};`), lets the
// panel (shell/ui/ListReportPanel.h) fill display and filters, and builds its statement with
// lines(); open() shows it, fillReport() prepares the printout for PrintGridReport.

#include <QString>
#include <QStringList>

namespace qw {

namespace db {
class Dataset;
}

// Whether a Display box text can be used: empty, a whole number, or a whole number followed by
// "%" ("10", "10%"), blanks around it allowed.
bool ValidDisplay(const QString &display);

// The opening words of a list's statement from the Display box: "" gives "SELECT", "10"
// "SELECT TOP 10", "10%" "SELECT TOP 10 PERCENT". Any other text raises InvalidInput with
// DisplayRefusedMessage.
QString DisplayTop(const QString &display);
QString DisplayRefusedMessage();

// The message of a list whose statement the database refused, with its reason but not the
// statement: "The list could not be made. ..."
QString ListNotMadeMessage(const QString &reason);

// The fields a list may be filtered on: the column sections of the definition (not Settings),
// sorted without regard to letter case.
QStringList LoadFilterFields(const QString &folder, const QString &reportName);

// The captions of the filter operators, in the order of their indexes (FilterSQL.h): "Is Equal
// To" ... "Is Between".
const QStringList &FilterOperatorCaptions();

// One filter row: a column section, an operator index (-1 none) and the values typed.
struct ListFilter {
    QString field{};
    int op = -1;
    QString start{};
    QString end{};

    bool isSet() const { return !field.isEmpty() && op >= 0; }
    void clear() { *this = ListFilter{}; }
};

// What a page gives of its statement.
struct ListParts {
    // The field list, as one or more lines.
    QStringList fields;
    // The FROM clause ("FROM Cow, Options").
    QString from;
    // The page's own conditions, each beginning "AND" (or "WHERE").
    QStringList conditions;
    // The herd the list is limited to ("AND (HerdCode = '...')"); herdField empty for a list
    // that is not limited to a herd.
    QString herd;
    QString herdField = QStringLiteral("HerdCode");
    // Whether the current group's conditions apply.
    bool byGroup = true;
};

class ListReport {
public:
    ListReport(QString folder, QString reportName);

    const QString &folder() const { return folder_; }
    const QString &reportName() const { return reportName_; }

    // The Display box ("", "10", "10%") and the two filter rows.
    QString display;
    ListFilter filter1;
    ListFilter filter2;
    // The column section that breaks ties after a title click: "Cow ID", or "Bull ID" for bulls.
    QString secondSort = QStringLiteral("Cow ID");

    // The statement as lines: DisplayTop, the fields, "INTO Report" when printing, FROM, the
    // group's conditions (none for an empty group), the page's conditions, each filter set, the
    // herd, and the definition's ORDER BY when printing or when a top count is shown (the count
    // follows the order). The first condition becomes the WHERE line when no line is one. A
    // filter value that is not of its column's type raises InvalidInput; a group without its file
    // raises InOutError.
    QStringList lines(const ListParts &parts, const QString &group, bool createReport) const;

    // Runs the lines in the list and sorts it by the definition (Cow ID breaking ties); the list
    // stands on its first row. A statement that fails leaves the list closed (nothing of the
    // last list is shown) and raises DatabaseError with ListNotMadeMessage.
    void open(db::Dataset &list, const QStringList &lines) const;

    // Fills table Report for printing: the old table dropped (its absence expected), then the
    // lines run as one statement. False when the statement failed.
    bool fillReport(const QStringList &lines) const;

    // Prints the list in a layout (0 to 7): fillReport, then the report preview under the title
    // and subtitle(group). A statement that fails raises DatabaseError rather than printing what
    // an earlier list left in table Report.
    void print(int layout, const QStringList &lines, const QString &title,
               const QString &group) const;

    // A click on a column title: the field becomes the first sort (descending as the grid's
    // marker shows), secondSort ascending the second. True when the list must run again (a top
    // count follows the order); otherwise the list is only sorted again here.
    bool titleClicked(const QString &field, bool descending, db::Dataset &list) const;

    // The printout's subtitle: the group, each filter set ("   Filter: Milk Is Between 10 And
    // 20"), then the top count or the order ("   Display Top 10 Milk", "   Order: Cow ID
    // Ascending").
    QString subtitle(const QString &group) const;

private:
    QString folder_;
    QString reportName_;
};

} // namespace qw

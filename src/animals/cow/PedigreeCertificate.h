#pragma once

#include "shell/report/ReportDocument.h"

#include <QString>
#include <array>

namespace qw {

namespace db {
class Dataset;
}

// The printed pedigree certificates of a cow, over four or three generations: the template
// Reports/frPedigree4.json or frPedigree3.json of the data folder, whose title band
// "ReportTitle1" receives a box per ancestor, the herd's header, the cow's breeding values and
// the farmer's note, all placed at run time.
class PedigreeCertificate {
public:
    // The national IDs of pedigree positions 1 to 15 (index 0 unused): 1 the cow, the sire of
    // position p at 2p and its dam at 2p + 1.
    using Positions = std::array<QString, 16>;

    // The positions of a cow from her pedigree row (fields "2NationalID" ... "15NationalID").
    static Positions PositionsOf(const QString &nationalId, const db::Dataset &pedigree);

    // Lays the certificate out. A missing template or band raises an error naming it.
    static report::ReportDocument Build(int generations, const QString &herdCode,
                                        const Positions &positions, const QString &note);

    // CPI of a lactation: the whole-number protein and fat indexes weighted 0.6 and 0.4,
    // rounded half to even.
    static int CPI(qint64 piProtein, qint64 piFat);
    // The days shown for a lactation, never above 305.
    static int ShownDays(double days);
};

// The card's " &Print Pedigree" items: the certificate of the current cow in the preview.
void PrintPedigree4(const QString &herdCode, const db::Dataset &cow, const db::Dataset &pedigree,
                    const QString &note);
void PrintPedigree3(const QString &herdCode, const db::Dataset &cow, const db::Dataset &pedigree,
                    const QString &note);

} // namespace qw

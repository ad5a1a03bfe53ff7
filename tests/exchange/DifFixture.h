/*
 * Sets up a small farm on disk for the exchange tests and builds the fixed-width lines they feed
 * to the readers. A test class inherits DifFixture beside ::testing::Test, makes lines with the
 * line functions, and passes them to writeLines, which returns the path to import. readLines takes
 * written files apart again for comparison. Fields are found by position, so changing one width
 * moves every field after it.
 */
#pragma once

#include "core/Tdm.h"
#include "support/SmallFarm.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace qw::test {

// A small farm whose program folder holds the shipped record definitions and settings, with
// helpers to write record files and definitions by hand.
class DifFixture {
public:
    DifFixture() { farm.folders().copyShippedFiles(); }

    QString programPath(const QString &name)
    {
        // Only joins the path; the file need not exist, and the name may include a subfolder.
        return QDir(farm.folders().programFolder()).filePath(name);
    }
    // A text file in the program folder, lines ended by CR LF.
    QString writeLines(const QString &name, const QStringList &lines)
    {
        const QString path = programPath(name);
        // The last line is ended too, and an empty list still writes one CR LF.
        TempFolders::writeFile(path, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        return path;
    }
    void writeDef(const QString &name, const QStringList &lines)
    {
        writeLines(QStringLiteral("Defs/") + name + QStringLiteral(".Ini"), lines);
    }
    static QStringList readLines(const QString &path)
    {
        // Skipping empty parts drops the piece after the last CR LF, but also blank lines in
        // between, so this cannot show that a file has none.
        return TempFolders::readFile(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    SmallFarm farm;
    // Must stay below farm: members are initialised in order of declaration, and this reference is
    // taken from farm.
    Tdm &dm = farm.data();
};

// A field of a layout placed at its columns: text left-justified, numbers right-justified.
inline QString left(const QString &text, int width)
{
    // The last argument cuts longer text to the width, which keeps the following columns in place.
    return text.leftJustified(width, QLatin1Char(' '), true);
}
inline QString right(const QString &text, int width)
{
    // Too long a number loses its last digits: "12345" in 4 columns becomes "1234". Pass values
    // that fit.
    return text.rightJustified(width, QLatin1Char(' '), true);
}

// Lines of the shipped layout "A".
struct CowLine {
    QString herd = QStringLiteral("1234567");
    int cowId = 1;
    // Left empty, it becomes nine blanks, for which the reader makes up an ID from the cow's
    // number.
    QString nationalId{};
};
// Makes 25 characters: type at 0, herd at 3, cow number at 10, national ID at 16. The type is not
// padded, so it must have three characters.
inline QString cowHead(const QString &type, const CowLine &c)
{
    return type + left(c.herd, 7) + right(QString::number(c.cowId), 6) + left(c.nationalId, 9);
}
// Gives 165 characters; fields without a parameter are blank, except the fixed "HF".
inline QString line102(const CowLine &c, const QString &dob = {}, const QString &name = {},
                       const QString &terminationDate = {}, const QString &terminationCode = {},
                       const QString &nlisId = {})
{
    return cowHead(QStringLiteral("102"), c) + left(dob, 8) + left({}, 12)
           + left(QStringLiteral("HF"), 4) + left(name, 16) + left({}, 40) + left({}, 9)
           + left({}, 9) + left(terminationDate, 8) + left(terminationCode, 2) + left(nlisId, 16)
           + left({}, 16);
}
inline QString line103(const CowLine &c, const QString &calving,
                       const QString &code = QStringLiteral("N"), const QString &dry = {},
                       const QString &dryCode = {}, int totalMilk = 0)
{
    // A total of 0 is written as six blanks, not as "0".
    return cowHead(QStringLiteral("103"), c) + left(calving, 8) + left(code, 1) + right({}, 2)
           + left(dry, 8) + left(dryCode, 2)
           + right(totalMilk ? QString::number(totalMilk) : QString(), 6)
           + QString(4 + 4 + 6 + 4 + 4 + 1 + 9, QLatin1Char(' '));
}
// Values are whole numbers of tenths or hundredths: milk "253" is read as 25.3, fat "425" as 4.25.
inline QString line104(const CowLine &c, const QString &calving, const QString &test,
                       const QString &milk10, const QString &fat100 = QStringLiteral("420"),
                       const QString &protein100 = QStringLiteral("330"),
                       const QString &cells = QStringLiteral("120"))
{
    return cowHead(QStringLiteral("104"), c) + left(calving, 8) + left(test, 8) + right(milk10, 4)
           + right(fat100, 3) + right(protein100, 3) + right(cells, 5);
}
// Does not use cowHead, since this line describes a herd's test and has no cow number or national
// ID. The cow count fills two of its fields.
inline QString line107(const QString &herd, const QString &test, int cows, const QString &milk10)
{
    return QStringLiteral("107") + left(herd, 7) + left(test, 8) + right(QString::number(cows), 4)
           + right(QStringLiteral("1"), 4) + right(QStringLiteral("0"), 4)
           + right(QString::number(cows), 4) + right(milk10, 4) + right(QStringLiteral("420"), 3)
           + right(QStringLiteral("330"), 3) + right(QStringLiteral("150"), 5);
}

} // namespace qw::test

/*
 * Wraps SmallFarm in shorter calls that take plain strings and numbers. Methods named like those
 * of the base hide them, so each one names SmallFarm explicitly to reach the real work. In exec
 * and addCow a standard exception becomes a test failure that does not stop the test.
 */
#include "support/TestFarm.h"

#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <gtest/gtest.h>

namespace qw::test {

TestFarm::TestFarm() : SmallFarm(QDateTime::currentDateTime()) {}

void TestFarm::exec(const QString &sql)
{
    try {
        db::jet::exec(data().db, sql);
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
}

QString TestFarm::scalar(const QString &sql)
{
    // Without the qualifier this would call itself without end.
    const QVariant value = SmallFarm::scalar(sql);
    return value.isValid() ? value.toString() : QStringLiteral("<no row>");
}

void TestFarm::addHerd(const QString &herdCode, const QString &name)
{
    // The herd code stands in for an empty name, so the default name in HerdSpec is never used
    // here.
    SmallFarm::addHerd({.herdCode = herdCode, .name = name.isEmpty() ? herdCode : name});
}

QString TestFarm::nationalId(const QString &herdCode, int cowId)
{
    return herdCode + QLatin1Char('-') + QString::number(cowId);
}

void TestFarm::addCow(const QString &herdCode, int cowId, const QString &name,
                      const QString &status, const QVariantMap &extra)
{
    QVariantMap more = extra;
    // take removes the entry from the copy, so that NationalID is not passed both as its own field
    // and again in more. Without an entry the ID is built: herd H1 and cow 12 give H1-12.
    const QString id = more.take(QStringLiteral("NationalID")).toString();
    try {
        SmallFarm::addCow({.nationalId = id.isEmpty() ? nationalId(herdCode, cowId) : id,
                           .herdCode = herdCode,
                           .cowId = cowId,
                           .name = name,
                           .status = status,
                           .more = more});
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
}

void TestFarm::writeGroup(const QString &name, const QStringList &lines)
{
    // The Groups folder already exists, made by TempFolders.
    QFile file(folders().dataFile(QStringLiteral("Groups/") + name + QStringLiteral(".txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text::toWindows1252(text::joinLinesCrLf(lines)));
}

QStringList TestFarm::groupQuery(const QStringList &conditions)
{
    QStringList lines{QStringLiteral("SELECT Cow.*"), QStringLiteral("FROM Cow,Options")};
    // Conditions a and b give the lines "WHERE a" and "AND b"; an empty list gives no WHERE line
    // at all.
    for (qsizetype i = 0; i < conditions.size(); ++i)
        lines << (i == 0 ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + conditions.at(i);
    lines << QStringLiteral("ORDER BY Cow.CowID");
    return lines;
}

} // namespace qw::test

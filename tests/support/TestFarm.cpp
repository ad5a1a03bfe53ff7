#include "support/TestFarm.h"

#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <gtest/gtest.h>

namespace qw::test {

TestFarm::TestFarm() : previous_(qw::dm)
{
    dm_ = new Tdm();
    dm_->SetDB(folders_.dataFile(QStringLiteral("Data/Master.db")));
    dm_->OpenDatabase();
    qw::dm = dm_;
}

TestFarm::~TestFarm()
{
    delete dm_;
    qw::dm = previous_;
}

void TestFarm::exec(const QString &sql)
{
    try {
        db::jet::exec(dm_->db, sql);
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
}

QString TestFarm::scalar(const QString &sql)
{
    db::Statement st = db::jet::prepare(dm_->db, sql);
    return st.step() ? st.value(0).toString() : QStringLiteral("<no row>");
}

void TestFarm::addHerd(const QString &herdCode, const QString &name)
{
    dm_->RunSQLParams(QStringLiteral("INSERT INTO Herd (HerdCode, Name) VALUES (?, ?)"),
                      {herdCode, name.isEmpty() ? herdCode : name});
}

QString TestFarm::nationalId(const QString &herdCode, int cowId)
{
    return herdCode + QLatin1Char('-') + QString::number(cowId);
}

void TestFarm::addCow(const QString &herdCode, int cowId, const QString &name,
                      const QString &status, const QVariantMap &extra)
{
    QStringList columns{QStringLiteral("NationalID"), QStringLiteral("HerdCode"),
                        QStringLiteral("CowID"), QStringLiteral("Name"), QStringLiteral("Status")};
    QVariantList values{extra.value(QStringLiteral("NationalID"), nationalId(herdCode, cowId)),
                        herdCode, cowId, name, status};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (it.key() == QLatin1String("NationalID"))
            continue;
        columns << it.key();
        values << it.value();
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    try {
        db::jet::exec(dm_->db,
                      QStringLiteral("INSERT INTO Cow (%1) VALUES (%2)")
                          .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                      values);
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what();
    }
}

void TestFarm::writeGroup(const QString &name, const QStringList &lines)
{
    QFile file(folders_.dataFile(QStringLiteral("Groups/") + name + QStringLiteral(".txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text::toWindows1252(text::joinLinesCrLf(lines)));
}

QStringList TestFarm::groupQuery(const QStringList &conditions)
{
    QStringList lines{QStringLiteral("SELECT Cow.*"), QStringLiteral("FROM Cow,Options")};
    for (qsizetype i = 0; i < conditions.size(); ++i)
        lines << (i == 0 ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + conditions.at(i);
    lines << QStringLiteral("ORDER BY Cow.CowID");
    return lines;
}

} // namespace qw::test

#pragma once

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/recalc/Recalc.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "core/db/Schema.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "support/TempFolders.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace qw::test {

// A new farm database in a temporary data folder with the shipped scripts beside the program,
// the clock standing at 15 June 2024 and the month settings of a new installation; small herds
// are made row by row with the helpers below.
class RecalcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders.copyShippedFiles();
        dm.SetDB(folders.dataFile(QStringLiteral("Data/Master.db")));
        dm.OpenDatabase();
        previousDm_ = qw::dm;
        qw::dm = &dm;
        setClock(&clock);
        YearlingAgeMonths = 7;
        HeiferAgeMonths = 15;
        DryAgeMonths = 36;
        // No reminder rule unless a test asks for one.
        NoVisibleOestrusDays = RepeatNoVisibleOestrusDays = PregTestDueDays = 100000;
        VetCheckAll = false;
    }
    void TearDown() override
    {
        qw::dm = previousDm_;
        setClock(nullptr);
        NoVisibleOestrusDays = RepeatNoVisibleOestrusDays = PregTestDueDays = 0;
    }

    static QDate day(int y, int m, int d) { return QDate(y, m, d); }

    // Cell-count thresholds 150 and 400 with the indicators L, M and H.
    static void writeMastitisSettings()
    {
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("LowCC"), QStringLiteral("150"));
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("HighCC"), QStringLiteral("400"));
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("LowIndicator"),
                    QStringLiteral("L"));
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("MediumIndicator"),
                    QStringLiteral("M"));
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("HighIndicator"),
                    QStringLiteral("H"));
    }

    // Inserts a row; values by column name (QDate for dates).
    void insert(const QString &table, const QVariantMap &values)
    {
        db::Statement st = dm.db.prepare(db::schema::insertSql(table, values.keys()));
        int i = 1;
        for (const QVariant &v : values)
            st.bind(i++, v);
        st.run();
    }
    // A cow of herd "H1" numbered in order of addition, with the columns given.
    void cow(const QString &nationalId, QVariantMap values = {})
    {
        values.insert(QStringLiteral("NationalID"), nationalId);
        if (!values.contains(QStringLiteral("HerdCode")))
            values.insert(QStringLiteral("HerdCode"), QStringLiteral("H1"));
        if (!values.contains(QStringLiteral("CowID")))
            values.insert(QStringLiteral("CowID"), ++cows_);
        insert(QStringLiteral("Cow"), values);
    }
    void bull(const QString &nationalId, const QString &bullId, QVariantMap values = {})
    {
        values.insert(QStringLiteral("NationalID"), nationalId);
        values.insert(QStringLiteral("BullID"), bullId);
        if (!values.contains(QStringLiteral("Name")))
            values.insert(QStringLiteral("Name"), bullId + QStringLiteral(" Name"));
        insert(QStringLiteral("Bull"), values);
    }
    void event(const QString &nationalId, const QDate &date, const QString &code,
               QVariantMap values = {})
    {
        values.insert(QStringLiteral("NationalID"), nationalId);
        values.insert(QStringLiteral("EventDate"), date);
        values.insert(QStringLiteral("Event"), code);
        insert(QStringLiteral("Event"), values);
    }

    // The first column of the first row of a Jet statement; an invalid QVariant when none.
    QVariant value(const QString &jetSql)
    {
        db::Statement st = db::jet::prepare(dm.db, jetSql);
        return st.step() ? st.value(0) : QVariant();
    }
    // A column of one cow.
    QVariant cowValue(const QString &nationalId, const QString &column)
    {
        db::Statement st = db::jet::prepare(
            dm.db, QStringLiteral("SELECT %1 FROM Cow WHERE NationalID = ?").arg(column));
        st.bind(1, nationalId);
        return st.step() ? st.value(0) : QVariant();
    }
    QString text(const QString &nationalId, const QString &column)
    {
        return cowValue(nationalId, column).toString();
    }
    QDate date(const QString &nationalId, const QString &column)
    {
        const QVariant v = cowValue(nationalId, column);
        return v.isNull() ? QDate() : dateFromSerial(v.toDouble());
    }

    TempFolders folders;
    Tdm dm;
    FixedClock clock{QDateTime(QDate(2024, 6, 15), QTime(12, 0))};
    SilentProgress progress;
    HerdRecalc recalc{dm, progress};

private:
    int cows_ = 0;
    Tdm *previousDm_ = nullptr;
};

} // namespace qw::test

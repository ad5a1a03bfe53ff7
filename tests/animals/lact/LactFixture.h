/*
 * Prepares the farm in the base constructor, so that a derived fixture's constructor can already
 * add cows and rows. The add functions go through exec with bound values and turn dates into
 * serials first. They write straight to the tables and bypass form checks and the remembered
 * receipt values, which lets a test set up overlapping prices, missing figures or another herd's
 * rows.
 */
#pragma once

// What the Lactation page's tests share: a small farm with the shipped query files and report
// definitions, a scripted prompter, and quick ways to add the herd-test, lactation, price and
// receipt rows the page reads.

#include "core/DateSerial.h"
#include "core/Tdm.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"

#include <QDate>
#include <QVariant>
#include <QVariantList>
#include <gtest/gtest.h>

namespace qw::test {

class LactTest : public ::testing::Test {
protected:
    LactTest()
    {
        // The files come first because code such as ReceiptViewLines reads its SQL from the farm's
        // program folder. The tests address the herd added here as 1234567.
        farm.folders().copyShippedFiles();
        farm.folders().copyShippedDataFiles();
        farm.addHerd();
    }

    // Runs a statement with values bound; fails the test when it does not run.
    void exec(const QString &sql, const QVariantList &values)
    {
        // ASSERT_TRUE returns from exec alone, so the calling test is marked as failed but carries
        // on without the row. It also needs a void function, which is why constructors can use it
        // only through a helper like this.
        ASSERT_TRUE(dm->RunSQLParams(sql, values)) << sql.toStdString();
    }
    // An invalid date becomes a null value, so an unset termination date is stored as no date and
    // not as some day zero.
    static QVariant serial(const QDate &date)
    {
        return date.isValid() ? QVariant(toSerial(date)) : QVariant();
    }

    void addPrice(int band, const QDate &from, const QDate &to, double fat, double protein,
                  double volume)
    {
        exec(QStringLiteral("INSERT INTO FactoryPrice (BandID, DateFrom, DateTo, Fat, Protein, "
                            "Volume) VALUES (?, ?, ?, ?, ?, ?)"),
             {band, serial(from), serial(to), fat, protein, volume});
    }
    // The defaults make 1,000 litres into 40 kg fat and 30 kg protein. The band stands between
    // temp and bmcc, so a test that gives a BMCC has to name the band too.
    void addReceipt(const QDate &date, QVariant milk, QVariant fatPercent = 4.0,
                    QVariant proteinPercent = 3.0, QVariant cows = QVariant(),
                    QVariant days = QVariant(), QVariant temp = QVariant(), int band = 1,
                    QVariant bmcc = QVariant())
    {
        exec(QStringLiteral("INSERT INTO FactoryReceipt (ReceiptDate, Milk, FatPercent, "
                            "ProteinPercent, Cows, PickupDays, MilkTemp, BandID, BMCC) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {serial(date), milk, fatPercent, proteinPercent, cows, days, temp, band, bmcc});
    }
    // cow takes the NationalID that farm.addCow returns, not the CowID shown to the user. A test
    // names only the fields it cares about, and an unset termination leaves the lactation open.
    struct Lact {
        QString cow;
        QDate calving;
        int lactationNo = 1;
        QVariant totalMilk = 6000, totalFat = 270, totalProtein = 210;
        QVariant standardMilk = 5500, standardFat = 250, standardProtein = 190;
        QVariant piFat = 100, piProtein = 100;
        QDate termination{};
    };
    void addLactation(const Lact &l)
    {
        // The placeholders are positional, so the values must stay in the order of the column
        // list.
        exec(QStringLiteral("INSERT INTO Lactation (NationalID, CalvingDate, LactationNo, "
                            "TotalMilk, TotalFatKg, TotalProteinKg, StandardMilk, StandardFatKg, "
                            "StandardProteinKg, PIFat, PIProtein, TerminationDate) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {l.cow, serial(l.calving), l.lactationNo, l.totalMilk, l.totalFat, l.totalProtein,
              l.standardMilk, l.standardFat, l.standardProtein, l.piFat, l.piProtein,
              serial(l.termination)});
    }
    // The cow and calving date together tie the test to its lactation, so calving has to match the
    // one given to addLactation.
    void addTest(const QString &cow, const QDate &calving, const QDate &test, QVariant milk,
                 QVariant fat = 4.5, QVariant protein = 3.5, QVariant cells = 100,
                 QVariant previous = QVariant())
    {
        exec(QStringLiteral("INSERT INTO TestDay (NationalID, CalvingDate, TestDate, Milk, "
                            "FatPercent, ProteinPercent, CellCount, PreviousMilk) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {cow, serial(calving), serial(test), milk, fat, protein, cells, previous});
    }
    // These herd figures are stored as given and not worked out from TestDay rows, so a herd test
    // can exist without any cows tested.
    void addHerdTest(const QString &herd, const QDate &date, int cows, double milk, double fat,
                     double protein, int cells)
    {
        exec(QStringLiteral("INSERT INTO HerdTestAvg (HerdCode, TestDate, TotalCows, Milk, "
                            "FatPercent, ProteinPercent, CellCount) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {herd, serial(date), cows, milk, fat, protein, cells});
    }

    ScriptedPrompter prompts;
    SmallFarm farm;
};

} // namespace qw::test

/*
 * Gives each test a fresh farm and a host that stands in for the main window. The fixture opens
 * dm->qCow, and the host hands out that same dataset, so a cow made current by select() is also
 * the current cow for the code under test. The host counts or records several of its calls for
 * tests to check.
 */
#pragma once

// What the Cows page's tests share: the small sample farm with its cow list open on herd
// 1234567, a scripted prompter and a fake main window.

#include "animals/cow/CowPorts.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "platform/Progress.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"

#include <gtest/gtest.h>

namespace qw::test {

class FakeCowHost final : public CowHost {
public:
    QString CurrentHerd() const override { return herd; }
    QString CurrentGroup() const override { return group; }
    db::Dataset &Cows() override { return dm->qCow; }
    // The searched id is recorded even when the search fails. For another herd the && stops before
    // locate, so the current cow does not move.
    bool LocateCow(const QString &herdCode, const QString &searchField,
                   const QString &searchId) override
    {
        located << searchId;
        return herdCode == herd && dm->qCow.locate(searchField, searchId);
    }
    void DisableControls() override {}
    void EnableControls() override {}
    void ShowGroupCount() override { ++groupCounts; }
    void GroupChange() override
    {
        ++groupChanges;
        dm->qCow.close();
        dm->qCow.open();
    }

    QString herd = QStringLiteral("1234567");
    QString group;
    QStringList located;
    int groupCounts = 0;
    int groupChanges = 0;
};

class CowPageTest : public ::testing::Test {
protected:
    CowPageTest()
    {
        farm.folders().copyShippedFiles();
        farm.folders().copyShippedDataFiles();
        sample = farm.addSample();
        dm->setGaugeProgress(&gauge);
        // With the list limited to one herd, select() cannot land on a cow with the same number
        // elsewhere.
        dm->qCow.setSql(
            QStringLiteral("SELECT * FROM Cow WHERE HerdCode = '1234567' ORDER BY CowID"));
        dm->qCow.open();
    }
    ~CowPageTest() override
    {
        // The gauge is a member of this fixture, so dm must let go of its address before the
        // members are destroyed.
        if (dm)
            dm->setGaugeProgress(nullptr);
    }

    // Makes the cow with that number current.
    void select(int cowId) { ASSERT_TRUE(dm->qCow.locate(QStringLiteral("CowID"), cowId)); }
    QString idOf(int cowId, const QString &herd = QStringLiteral("1234567"))
    {
        // Reads the table and not the cow list, so the current cow stays where she is.
        return farm
            .scalar(QStringLiteral("SELECT NationalID FROM Cow WHERE HerdCode = '%1' AND "
                                   "CowID = %2")
                        .arg(herd)
                        .arg(cowId))
            .toString();
    }
    int count(const QString &sql) { return farm.scalar(sql).toInt(); }

    ScriptedPrompter prompts;
    SmallFarm farm;
    SmallFarm::Sample sample;
    SilentProgress gauge;
    FakeCowHost host;
};

} // namespace qw::test

/*
 * Creates the data anew for each test and gives three views of the result: group files on disk,
 * rows of the Groups table, and the cow dataset behind the list. The page and the services work on
 * the same data module, so what one changes the other sees. Tests queue prompts, call the page,
 * then compare through the helpers.
 */
#pragma once

// What the Herd & Groups page's tests share: a farm of two herds with the shipped groups, the
// main window's services on it, the page's logic with a fake window and a scripted prompter.

#include "animals/herd/HerdGroups.h"
#include "core/Common.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "platform/TextCodec.h"
#include "shell/GroupFiles.h"
#include "shell/MainServices.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFarm.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace qw::test {

// Stands in for the window by recording calls, so the page's logic runs without any widgets.
class FakeHerdView final : public HerdView {
public:
    void ShowCowList(const QString &groupName) override { layouts << groupName; }
    void ShowEditor() override { ++editorShown; }
    QStringList layouts;
    int editorShown = 0;
};

// Herd H1: cows 1 and 2 in milk, 3 dry, 4 sold; herd H2: cow 7 in milk.
class HerdFixture : public ::testing::Test {
protected:
    // The data must exist before the services are called, as they fill the herd list, the group
    // list and then the cows of the selected group from it.
    void SetUp() override
    {
        farm.folders().copyShippedDataFiles();
        farm.addHerd("H1", "Home");
        farm.addHerd("H2", "Runoff");
        farm.addCow("H1", 1, "Daisy", "In Milk");
        farm.addCow("H1", 2, "Bella", "In Milk");
        farm.addCow("H1", 3, "Clover", "Dry");
        farm.addCow("H1", 4, "Sold One", "Sold",
                    {{"TerminationDate", 45000}, {"TerminationCode", "S"}});
        farm.addCow("H2", 7, "Away", "In Milk");
        services.OpenHerdList();
        services.FillGroup();
        services.SetGroup();
        services.GroupChange();
    }

    QString groupPath(const QString &name, const QString &ext = "txt")
    {
        // For example, "Dry Cows" gives Groups/Dry Cows.txt in the farm's data folder.
        return farm.folders().dataFile("Groups/" + name + "." + ext);
    }
    bool groupFileExists(const QString &name, const QString &ext = "txt")
    {
        return QFileInfo::exists(groupPath(name, ext));
    }
    QStringList groupFile(const QString &name)
    {
        QStringList lines;
        text::readLines(groupPath(name), lines);
        return lines;
    }
    QString groupRow(const QString &name)
    {
        // When no row matches, the result is the text "<no row>", which tests compare against.
        return farm.scalar("SELECT GroupName FROM Groups WHERE GroupName = " + QuoteSQL(name));
    }
    QStringList listedCowIds()
    {
        // Reads the dataset as it stands, without a new query, so the order is that of the list.
        db::Dataset &cows = farm.dm().qCow;
        QStringList ids;
        for (int row = 0; row < cows.recordCount(); ++row)
            ids << cows.textOf(row, cows.fieldIndex("CowID"));
        return ids;
    }
    void chooseGroup(const QString &name)
    {
        services.GroupSelected(name);
        // A failure here ends only this helper, and the calling test goes on.
        ASSERT_EQ(services.CurrentGroup(), name);
    }
    int editorRow(const QString &item) { return herd.editor.rowOf(item); }

    // Members are built in this order and destroyed in reverse. The farm has to come before the
    // services, and the view and both of those before the page that takes them.
    ScriptedPrompter prompts;
    TestFarm farm;
    MainServices services{farm.dm()};
    FakeHerdView view;
    HerdGroups herd{view, services, farm.dm()};
};

} // namespace qw::test

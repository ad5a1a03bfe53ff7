/*
 * Checks how a set of datasets is sorted into open and closed ones, with a line of text for each.
 * The listing is a snapshot, so the tests call listDatasets again after opening or closing
 * something.
 */
#include "core/Tdm.h"
#include "shell/DatasetListing.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

using namespace qw;

TEST(DatasetListing, DataModuleBeforeAndAfterADatasetCloses)
{
    test::TempFolders folders;
    Tdm tdm;
    // The path must be set before the database is opened.
    tdm.SetDB(folders.dataFile("Data/Master.db"));
    tdm.OpenDatabase();

    DatasetListing listing = listDatasets(tdm.datasets());
    EXPECT_TRUE(listing.open.isEmpty());
    // Opening the database opens no dataset, so all of them are listed as closed.
    EXPECT_EQ(listing.closed.size(), qsizetype(tdm.datasets().size()));
    // Queries by name and a blank; tables with their data source, if any.
    EXPECT_EQ(listing.closed.first(), "qCow ");
    EXPECT_TRUE(listing.closed.contains("tbClass dsClass"));
    EXPECT_TRUE(listing.closed.contains("tbOptions "));

    tdm.qCow.open();
    tdm.qEvent.open();
    tdm.tbVetCheck.open();
    listing = listDatasets(tdm.datasets());
    EXPECT_EQ(listing.open, QStringList({"qCow ", "qEvent ", "tbVetCheck dsVetCheck"}));
    EXPECT_FALSE(listing.closed.contains("qCow "));

    tdm.qEvent.close();
    listing = listDatasets(tdm.datasets());
    EXPECT_EQ(listing.open, QStringList({"qCow ", "tbVetCheck dsVetCheck"}));
    EXPECT_TRUE(listing.closed.contains("qEvent "));
    // A dataset stands in one list or the other: none is lost or listed twice after the changes.
    EXPECT_EQ(listing.open.size() + listing.closed.size(), qsizetype(tdm.datasets().size()));
}

TEST(DatasetListing, APageNamesItsTablesDataSource)
{
    // No database is needed here, as these datasets are never opened.
    db::Dataset report(nullptr, "qEventReport");
    db::Dataset events(nullptr, "tbEvents");
    events.setProperty("dataSource", "dsEvents");
    db::Dataset scratch(nullptr, "tbScratch");
    // The null entry is skipped: four pointers give three lines. A table without the dataSource
    // property keeps its trailing blank.
    const DatasetListing listing = listDatasets({&report, nullptr, &events, &scratch});
    EXPECT_TRUE(listing.open.isEmpty());
    EXPECT_EQ(listing.closed, QStringList({"qEventReport ", "tbEvents dsEvents", "tbScratch "}));
    EXPECT_EQ(datasetOwners(), QStringList({"DataModule", "Herd", "Bull", "Cow", "Lactation",
                                            "Events", "Calendar", "Drugs", "Data Transfer"}));
}

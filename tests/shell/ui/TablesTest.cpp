/*
 * Checks a window that lists which datasets of the chosen owner are open and which are closed. The
 * window gets them from a callback that takes the owner's row, so the first test opens and closes
 * real datasets and then compares the two lists. The lists are filled anew when the window is
 * shown, when the row changes or when ShowOwner is called.
 */
#include "core/Tdm.h"
#include "shell/ui/PageFrame.h"
#include "shell/ui/Tables.h"
#include "support/TempFolders.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qw;

namespace {

QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// A page with report queries of its own, as the Events page has.
class ReportPage : public PageFrame {
public:
    explicit ReportPage(db::Database *db)
        : qReport1(db, "qEventReport"),
          qReport2(db, "qEventCount")
    {
        qReport1.setSql("SELECT * FROM Event");
        qReport2.setSql("SELECT Count(*) AS N FROM Event");
    }
    // The override is const, so its members are const here, while the interface hands out pointers
    // to datasets that can be changed; hence the casts.
    std::vector<db::Dataset *> datasets() const override
    {
        return {const_cast<db::Dataset *>(&qReport1), const_cast<db::Dataset *>(&qReport2)};
    }
    db::Dataset qReport1;
    db::Dataset qReport2;
};

} // namespace

TEST(TablesWindow, ListsTheChosenOwnersOpenAndClosedDatasets)
{
    test::TempFolders folders;
    Tdm tdm;
    tdm.SetDB(folders.dataFile("Data/Master.db"));
    tdm.OpenDatabase();
    // Built on tdm.db, so it stands after tdm and is destroyed before it.
    ReportPage events(&tdm.db);
    PageFrame herd; // a page that keeps no datasets of its own
    const int eventsOwner = 5;

    TfrmTables window(nullptr, [&](int owner) -> std::vector<db::Dataset *> {
        if (owner == 0)
            return tdm.datasets();
        return owner == eventsOwner ? events.datasets() : herd.datasets();
    });
    EXPECT_EQ(window.lbOwner->count(), 9);
    EXPECT_EQ(window.btnCancel->text(), "Cancel");

    tdm.qCow.open();
    window.show();
    EXPECT_EQ(window.lbOwner->currentRow(), 0); // the data module first
    EXPECT_EQ(items(window.lbOpen), QStringList({"qCow "}));
    // qCow is the one open dataset, so the rest of the data module's list must be here.
    EXPECT_EQ(window.lbClosed->count(), int(tdm.datasets().size()) - 1);

    // The Events page showing: its report queries are open; after a page switch they close.
    events.qReport1.open();
    events.qReport2.open();
    window.lbOwner->setCurrentRow(eventsOwner);
    EXPECT_EQ(items(window.lbOpen), QStringList({"qEventReport ", "qEventCount "}));
    EXPECT_TRUE(items(window.lbClosed).isEmpty());
    events.qReport1.close();
    events.qReport2.close();
    // The row is already current and setting it again would signal no change, so the refill is
    // asked for directly.
    window.ShowOwner(eventsOwner);
    EXPECT_TRUE(items(window.lbOpen).isEmpty());
    EXPECT_EQ(items(window.lbClosed), QStringList({"qEventReport ", "qEventCount "}));

    // Row 1 falls to the herd page in the callback, which gives no datasets.
    window.lbOwner->setCurrentRow(1);
    EXPECT_EQ(window.lbOpen->count() + window.lbClosed->count(), 0);

    window.btnCancel->click();
    EXPECT_FALSE(window.isVisible());

    // Shown again, it starts from the data module.
    window.show();
    EXPECT_EQ(window.lbOwner->currentRow(), 0);
    EXPECT_EQ(items(window.lbOpen), QStringList({"qCow "}));
    window.hide();
}

TEST(TablesWindow, WithoutAMainWindowThePagesListNothing)
{
    TfrmTables window;
    window.show();
    window.lbOwner->setCurrentRow(3);
    EXPECT_EQ(window.lbOpen->count() + window.lbClosed->count(), 0);
    window.hide();
}

#include "core/ui/BusyCursor.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace qw;

// Shows at once, goes with the answer, and an answer that never comes does not keep it.
TEST(BusyCursor, ShowsUntilTheAnswerOrTheLimit)
{
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    std::shared_ptr<BusyCursor> busy = BusyCursor::start(60000);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    busy->end();
    busy->end(); // a second end takes away no other cursor
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    busy.reset();

    busy = BusyCursor::start(50);
    EXPECT_TRUE(busy->showing());
    QTRY_VERIFY_WITH_TIMEOUT(!busy->showing(), 5000);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    busy.reset();

    // Let go without an answer: it goes with its last holder.
    BusyCursor::start(60000).reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

/*
 * Checks that registry values are kept per key in a Registry.ini under the test's own folder, with
 * value names found in any case.
 */
#include "platform/Registry.h"
#include "support/TempFolders.h"

#include <QFile>
#include <gtest/gtest.h>

using qw::Registry;

TEST(Registry, KeepsValuesPerKeyAndDeletesThem)
{
    qw::test::TempFolders folders;
    const QString key = Registry::programKey();
    EXPECT_EQ(key, "Software\\Ferrowick\\Quillowen");
    EXPECT_FALSE(Registry::valueExists(key, "LastVersion"));
    // The blanks at both ends must survive the ini file.
    ASSERT_TRUE(Registry::writeString(key, "LastVersion", " 2024.1 "));
    ASSERT_TRUE(Registry::writeString("Software\\Other", "LastVersion", "x"));
    EXPECT_EQ(Registry::readString(key, "lastversion"), " 2024.1 ");
    EXPECT_TRUE(QFile::exists(folders.userStateFolder() + "/Registry.ini"));
    EXPECT_TRUE(Registry::deleteValue(key, "LastVersion"));
    EXPECT_FALSE(Registry::valueExists(key, "LastVersion"));
    // Deleting a value that is already gone still succeeds.
    EXPECT_TRUE(Registry::deleteValue(key, "LastVersion"));
    EXPECT_EQ(Registry::readString("Software\\Other", "LastVersion"), "x");
}

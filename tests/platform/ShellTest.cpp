#include "platform/Shell.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qw;

namespace {

// The desktop's launcher with a stand-in xdg-open first on the PATH.
class DesktopOpener : public ::testing::Test {
protected:
    QTemporaryDir bin;
    QByteArray savedPath = qgetenv("PATH");

    void TearDown() override { qputenv("PATH", savedPath); }

    void useOpener(const QByteArray &script)
    {
        QFile f(bin.filePath("xdg-open"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + script + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + savedPath);
    }
};

TEST_F(DesktopOpener, SaysWhenTheDesktopHasNoProgramForTheDocument)
{
    useOpener("exit 3"); // xdg-open's answer on a machine without a web browser
    EXPECT_FALSE(openDocument("https://example.invalid/help.html#Events"));
}

TEST_F(DesktopOpener, ReportsOpenedWhenTheProgramStartsOrKeepsRunning)
{
    useOpener("exit 0");
    EXPECT_TRUE(openDocument("https://example.invalid/help.html"));
    useOpener("sleep 5"); // a browser that the opener waits on
    EXPECT_TRUE(openDocument("https://example.invalid/help.html"));
}

} // namespace

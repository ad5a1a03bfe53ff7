#include "platform/Shell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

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

    // Opens the document and waits, as the event loop would, for the desktop's answer.
    std::optional<bool> open(const QString &target, qint64 *returnedAfterMs = nullptr)
    {
        std::optional<bool> answer;
        QElapsedTimer timer;
        timer.start();
        openDocument(target, [&answer](bool opened) { answer = opened; });
        if (returnedAfterMs)
            *returnedAfterMs = timer.elapsed();
        (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, 5000);
        return answer;
    }

    static qsizetype openersLeft()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return QCoreApplication::instance()->findChildren<QProcess *>().size();
    }
};

TEST_F(DesktopOpener, AnswersFromTheOpenersExitStatus)
{
    const struct {
        const char *script;
        bool opened;
    } cases[] = {
        {"exit 0", true},
        {"exit 3", false}, // xdg-open's answer on a machine without a web browser
        {"exit 4", false},
        {"kill -9 $$", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        useOpener(c.script);
        EXPECT_EQ(open("https://example.invalid/help.html#Events"), c.opened);
        EXPECT_EQ(openersLeft(), 0);
    }
}

TEST_F(DesktopOpener, ReturnsAtOnceWhileTheOpenerWaitsOnTheBrowser)
{
    useOpener("sleep 1; exit 0"); // an opener that stays while the browser it started runs
    qint64 returnedAfter = -1;
    EXPECT_EQ(open("https://example.invalid/help.html", &returnedAfter), true);
    EXPECT_LT(returnedAfter, 500);
    EXPECT_EQ(openersLeft(), 0);
}

TEST_F(DesktopOpener, SaysNotOpenedWithoutAnyOpener)
{
    qputenv("PATH", bin.path().toLocal8Bit()); // a folder without xdg-open
    EXPECT_EQ(open("https://example.invalid/help.html"), false);
    EXPECT_EQ(openersLeft(), 0);
}

} // namespace

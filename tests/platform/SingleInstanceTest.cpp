/*
 * Tests the lock that lets one copy of a program run per folder, both within a process and between
 * processes. For the second process the test program starts itself with a filter that selects
 * SingleInstanceChild.Run, passes folder and mode in environment variables, and reads the outcome
 * from a line on standard output.
 */
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using qw::SingleInstance;

namespace {

const char *const kFolderVar = "QW_GUARD_FOLDER";
const char *const kModeVar = "QW_GUARD_MODE";

// Starts this test program again, running only the child below in the given mode.
void startChild(QProcess &child, const QString &folder, const char *mode)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kFolderVar, folder);
    env.insert(kModeVar, mode);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=SingleInstanceChild.Run"});
    ASSERT_TRUE(child.waitForStarted(10000));
}

// Reads the child's output until it reports a line with its state.
QString childReport(QProcess &child)
{
    QByteArray out;
    // The report may arrive in pieces and after gtest's own output, so the text is collected until
    // the marker shows up or ten seconds pass without new data.
    while (!out.contains("guard:")) {
        if (!child.waitForReadyRead(10000))
            break;
        out += child.readAllStandardOutput();
    }
    const int at = out.indexOf("guard:");
    // Skips the six characters of the marker: for guard:refused at position 0 with its line end at
    // 13, the length is 13 - 0 - 6 = 7.
    return at < 0 ? QString()
                  : QString::fromLatin1(out.mid(at + 6, out.indexOf('\n', at) - at - 6));
}

} // namespace

// Not a test on its own: the child process the tests below start.
TEST(SingleInstanceChild, Run)
{
    const QString folder = qEnvironmentVariable(kFolderVar);
    const QString mode = qEnvironmentVariable(kModeVar);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of the single-instance tests";
    SingleInstance guard("Quillowen", folder);
    std::printf("guard:%s\n", guard.tryAcquire() ? "acquired" : "refused");
    // Standard output to a pipe is buffered, so without the flush a child in hold mode would sleep
    // with its report unsent.
    std::fflush(stdout);
    if (mode == "hold")
        QThread::sleep(60); // until the parent kills it
}

TEST(SingleInstance, ASecondGuardInTheSameProcessIsRefused)
{
    QTemporaryDir dir;
    SingleInstance first("Quillowen", dir.path());
    SingleInstance second("Quillowen", dir.path());
    SingleInstance other("OtherProgram", dir.path());
    ASSERT_TRUE(first.tryAcquire());
    EXPECT_TRUE(first.tryAcquire()); // asking again keeps it
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_TRUE(other.tryAcquire());
    first.release();
    EXPECT_TRUE(second.tryAcquire());
}

TEST(SingleInstance, AnotherProcessIsRefusedWhileTheGuardIsHeld)
{
    QTemporaryDir dir;
    {
        SingleInstance guard("Quillowen", dir.path());
        ASSERT_TRUE(guard.tryAcquire());
        QProcess child;
        startChild(child, dir.path(), "try");
        EXPECT_EQ(childReport(child), "refused");
        child.waitForFinished(10000);
    }
    QProcess child;
    startChild(child, dir.path(), "try");
    EXPECT_EQ(childReport(child), "acquired");
    child.waitForFinished(10000);
}

TEST(SingleInstance, AKilledCopyLeavesNoStaleLock)
{
    QTemporaryDir dir;
    QProcess child;
    startChild(child, dir.path(), "hold");
    // The child must hold the lock before this process tries for it, or the refusal below would
    // depend on timing.
    ASSERT_EQ(childReport(child), "acquired");
    SingleInstance guard("Quillowen", dir.path());
    EXPECT_FALSE(guard.tryAcquire());
    ::kill(pid_t(child.processId()), SIGKILL);
    // SIGKILL lets no destructor run, so the system itself must drop the lock; the wait makes sure
    // the child is gone first.
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_TRUE(QFile::exists(guard.lockFilePath())); // the file stays, the lock does not
    EXPECT_TRUE(guard.tryAcquire());
}

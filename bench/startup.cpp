// Time from the program's start to its main window with the farm shown, on generated farms.
//
//     startup FARMFOLDER...
//
// Each farm's database is copied into a data folder of its own, and the program starts on it
// twice, each time in a process of its own as the farmer would start it: the first start after
// farmgen (which does the work of start-up for every cow) and the next one (which does only what
// changed since: nothing). Each start runs QW_BENCH_ROUNDS times (default 3) and the shortest
// time is shown. One column of seconds per farm.

#include "BenchSupport.h"
#include "app/LongLivedWindows.h"
#include "app/Program.h"
#include "core/Errors.h"
#include "platform/Prompter.h"
#include "shell/ProgramEntry.h"
#include "shell/StartupWindows.h"
#include "shell/ui/Application.h"
#include "shell/ui/Main.h"
#include "shell/ui/ReportPreview.h"
#include "shell/ui/Welcome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace qw;

namespace {

long long processorMilliseconds()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<long long>(used.tv_sec) * 1000 + used.tv_nsec / 1000000;
}

// One start of the program, as runProgram makes it, ending when the start-up steps are done
// and the main window shows the farm. Prints the milliseconds it took.
int startOnce(int &argc, char **argv, const QString &programFolder)
{
    QElapsedTimer timer;
    timer.start();
    Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillowen"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ferrowick"));
    prepareProgramFolder(programFolder);
    TfrmWelcome splash;
    frmWelcome = &splash;
    splash.show();
    QCoreApplication::processEvents();
    registerPageFrames();
    StartupWindows windows;
    addLongLivedWindows(windows);
    windows.createAll();
    app.setMainWindow(frmMain);
    report::PreviewViewer preview(frmMain);
    report::setReportViewer(&preview);
    wireStartup(*frmMain, splash, CommandLine{});
    qint64 elapsed = -1;
    // QW_BENCH_TRACE=1: each status of the start-up with the milliseconds since the start at
    // which it was put up, of the clock and of the processor (which a busy machine moves less).
    if (qEnvironmentVariableIsSet("QW_BENCH_TRACE"))
        frmMain->startup().onStatus = [&timer](const QString &status) {
            std::fprintf(stderr, "%6lld ms %6lld cpu ms  %s\n",
                         static_cast<long long>(timer.elapsed()), processorMilliseconds(),
                         qPrintable(status));
        };
    frmMain->startup().onFinished = [&] {
        elapsed = timer.elapsed();
        // exit, not quit: quitting asks the windows to close, and closing asks about a backup
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    };
    frmMain->showMaximized();
    QCoreApplication::exec();
    report::setReportViewer(nullptr);
    windows.destroyAll();
    std::printf("%lld\n", static_cast<long long>(elapsed));
    return elapsed >= 0 ? 0 : 1;
}

bool copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &entry :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir() ? !copyFolder(entry.filePath(), target)
                          : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

int benchMain(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--start") {
        int childArgc = 1;
        return startOnce(childArgc, argv, QString::fromLocal8Bit(argv[2]));
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup FARMFOLDER...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString builtProgram = bench::builtProgramFolder();
    const int rounds = qEnvironmentVariableIsSet("QW_BENCH_ROUNDS")
                           ? std::max(1, qEnvironmentVariableIntValue("QW_BENCH_ROUNDS"))
                           : 3;

    const char *labels[] = {"first start after farmgen", "next start"};
    std::vector<std::vector<double>> seconds(2);
    for (int f = 1; f < argc; ++f) {
        const QString farm = QString::fromLocal8Bit(argv[f]);
        // A program folder of its own (the built one's shipped files), pointed at a copy of the
        // farm; every round of the first start gets a fresh copy.
        std::vector<double> best(2, 1e9);
        for (int round = 0; round < rounds; ++round) {
            QTemporaryDir work;
            const QString program = work.filePath(QStringLiteral("program"));
            // not named "data": a setting ending in a Data folder is cut back to its parent
            const QString data = work.filePath(QStringLiteral("farm"));
            if (!copyFolder(builtProgram, program) || !copyFolder(farm, data)) {
                std::fprintf(stderr, "startup: cannot copy %s\n", qPrintable(farm));
                return 1;
            }
            QFile::remove(program + QStringLiteral("/Config.Ini"));
            QFile config(program + QStringLiteral("/Config.Ini"));
            if (!config.open(QIODevice::WriteOnly))
                return 1;
            config.write("[Settings]\r\nDataLocation=" + data.toLocal8Bit() + "\r\n");
            config.close();
            for (int start = 0; start < 2; ++start) {
                QProcess child;
                // What the program says on its error stream (and the trace) shows as it comes.
                child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                child.start(self, {QStringLiteral("--start"), program});
                child.waitForFinished(600000);
                bool ok = false;
                const double ms =
                    QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().toDouble(&ok);
                if (!ok || child.exitCode() != 0) {
                    std::fprintf(stderr, "startup: the program did not start on %s\n",
                                 qPrintable(farm));
                    return 1;
                }
                best[size_t(start)] = std::min(best[size_t(start)], ms / 1000.0);
            }
        }
        for (int start = 0; start < 2; ++start)
            seconds[size_t(start)].push_back(best[size_t(start)]);
    }
    std::printf("%-30s", "seconds to the main window");
    for (int f = 1; f < argc; ++f)
        std::printf(" %10s", qPrintable(QFileInfo(QString::fromLocal8Bit(argv[f])).fileName()));
    std::printf("\n");
    for (int start = 0; start < 2; ++start) {
        std::printf("%-30s", labels[start]);
        for (double s : seconds[size_t(start)])
            std::printf(" %10.2f", s);
        std::printf("\n");
    }
    return 0;
}

int main(int argc, char **argv)
{
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}

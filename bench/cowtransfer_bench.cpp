// Times the cow transfer on a large farm: 1,000 current cows copied with every option (dams and
// grand-dams too) into a transfer archive, and the archive imported into a new farm. Prints one
// line per farm.

#include "BenchSupport.h"
#include "core/DateSerial.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/db/NewFarm.h"
#include "exchange/cowtransfer/CowTransferExport.h"
#include "exchange/cowtransfer/CowTransferImport.h"
#include "platform/Clock.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace qw;
using namespace qw::cowtransfer;

namespace {

// Answers the save dialog with the archive and every question with Yes, silently.
class BenchPrompter final : public Prompter {
public:
    explicit BenchPrompter(QString file) : file_(std::move(file)) {}
    void information(const QString &) override {}
    void warning(const QString &) override {}
    void error(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    // The three question methods all agree, so neither the export nor the import stops for an
    // answer.
    Answer yesNo(Risk, const QString &) override { return Answer::Yes; }
    Answer yesNoCancel(Risk, const QString &) override { return Answer::Yes; }
    Answer yesNoNoToAll(Risk, const QString &) override { return Answer::Yes; }
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    // Opening and saving give the same path, so the archive the export writes is the one an open
    // dialog would choose.
    QString openFile(const QString &, const QString &, const QString &) override { return file_; }
    QString saveFile(const QString &, const QString &, const QString &) override { return file_; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }

private:
    QString file_;
};

// One run per farm, with no best of several rounds, so plain zeros will do as starting values.
struct Figures {
    int cows = 0;
    qint64 archiveBytes = 0;
    double copy = 0;
    double import = 0;
};

// Runs in two halves, each with its own data folder, data module and open database. Only the
// archive, the prompter and the gauge pass from the first to the second.
Figures runFarm(const QString &farm, const QString &workRoot)
{
    Figures f;
    const QString zip = workRoot + QStringLiteral("/transfer.zip");
    BenchPrompter prompts(zip);
    setPrompter(&prompts);
    SilentProgress gauge;
    QElapsedTimer timer;
    {
        const QString work = workRoot + QStringLiteral("/from");
        QDir().mkpath(work + QStringLiteral("/Data"));
        if (!QFile::copy(db::farmDatabasePath(farm), work + QStringLiteral("/Data/Master.db")))
            throw InOutError(QStringLiteral("cannot copy the database of %1").arg(farm));
        DataPath = work;
        // The local name hides the global pointer, which is why the global is written qw::dm here
        // and in the second half.
        Tdm dm;
        qw::dm = &dm;
        dm.SetDB(work + QStringLiteral("/Data/Master.db"));
        dm.OpenDatabase();
        // The List table says which cows go, so whatever the farm had in it is cleared first.
        // Ordering by NationalID picks the same cows on every run; a farm with fewer than 1,000
        // that qualify sends what it has, and f.cows shows that number.
        dm.RunSQL(QStringLiteral("DELETE FROM List"));
        dm.RunSQL(QStringLiteral(
            "INSERT INTO List (NationalID) SELECT TOP 1000 NationalID FROM Cow "
            "WHERE TerminationDate IS NULL AND LactationNo > 0 ORDER BY NationalID"));
        f.cows = int(dm.GetSQLInteger(QStringLiteral("SELECT Count(*) AS N FROM List"),
                                      QStringLiteral("N")));
        CowTransferExport exporter(dm, CowTransferExport::Mode::Copy, gauge, gauge);
        // The values fill the options by position, so their order matters: full table options
        // three times, with a switch turned on before the second and the third.
        exporter.options = {TableOptions::all(), true, TableOptions::all(), true,
                            TableOptions::all()};
        timer.start();
        // No path is passed here; the prompter's save answer names the archive. Its size is read
        // only after the time is taken.
        exporter.SendToQuillowen(false, {}, {}, {});
        f.copy = double(timer.nsecsElapsed()) / 1e9;
        f.archiveBytes = QFileInfo(zip).size();
        // The farm is closed and the global cleared before the second half puts its own data
        // module there.
        dm.CloseDatabase();
        qw::dm = nullptr;
    }
    {
        const QString work = workRoot + QStringLiteral("/to");
        // No database is copied in and no folder is made for this half, so opening it has to start
        // the new farm. That happens before the timer and is not part of the import time.
        DataPath = work;
        Tdm dm;
        qw::dm = &dm;
        dm.SetDB(work + QStringLiteral("/Data/Master.db"));
        dm.OpenDatabase();
        CowTransferImport importer(dm, gauge, gauge);
        timer.start();
        // Choosing the archive is timed together with the import, and TransferIn runs only if
        // SelectFile accepts the file.
        if (importer.SelectFile(zip))
            importer.TransferIn();
        f.import = double(timer.nsecsElapsed()) / 1e9;
        dm.CloseDatabase();
        qw::dm = nullptr;
    }
    // The prompter is a local object, so the global must not keep pointing to it after the return.
    setPrompter(nullptr);
    return f;
}

} // namespace

int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList farms = app.arguments().mid(1);
    if (farms.isEmpty()) {
        std::fprintf(stderr, "usage: cowtransfer_bench FARMFOLDER...\n");
        return 2;
    }
    // Starts empty and outlives every farm's run, as the global ProgramFolder points to it
    // throughout.
    QTemporaryDir programFolder;
    ProgramFolder = programFolder.path();
    std::printf(
        "cow transfer, seconds: 1,000 cows copied with every option, then imported into a new farm\n");
    std::printf("%-12s %8s %12s %10s %10s\n", "farm", "cows", "archive kB", "copy", "import");
    try {
        for (const QString &farm : farms) {
            // A new folder beside each farm, deleted at the end of its turn. The fixed names
            // "from", "to" and transfer.zip are therefore free again for the next farm.
            QTemporaryDir workRoot(QFileInfo(farm).absolutePath() + QStringLiteral("/work-XXXXXX"));
            const Figures f = runFarm(farm, workRoot.path());
            // The division drops the remainder: 2,500,000 bytes print as 2441.
            std::printf("%-12s %8d %12lld %10.3f %10.3f\n", qPrintable(QFileInfo(farm).fileName()),
                        f.cows, f.archiveBytes / 1024, f.copy, f.import);
        }
    } catch (const Error &e) {
        std::fprintf(stderr, "cowtransfer_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    // Returns benchMain's own status, 2 for missing arguments and 1 for a program error; other
    // exceptions that leave it are reported here and also give 1.
    return qw::bench::reportFailures(argv[0], [&] { return benchMain(argc, argv); });
}

/*
 * Moves files over FTP and HTTP, sends mail by SMTP or through the user's mail program, and loads
 * and saves the mail settings. Blocking network work is queued to one worker thread by
 * runInBackground, while the calling thread waits, turns its events and hands progress to the
 * window hooks. Because those events can start another transfer, an Operation guard refuses one
 * while a job is being waited for. FTPConnect must succeed before a listing, download or upload,
 * since these use the session it leaves in m_ftp. The abort flag is set on the calling side and
 * read by the worker.
 */
#include "exchange/transfer/InternetTransfer.h"

#include "core/Common.h"
#include "core/FileNames.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "exchange/transfer/InternetLog.h"
#include "platform/Archive.h"
#include "platform/DialUp.h"
#include "platform/MailClient.h"
#include "platform/Net.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace qw {

// --- mail settings ---------------------------------------------------------------------------

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString readEM(const QString &file, int number)
{
    return ReadScrambledIni(file, QStringLiteral("Settings"), QStringLiteral("EM%1").arg(number),
                            QString());
}

} // namespace

QString mailSettingsFile()
{
    // UserStateFolder wins when it is set; otherwise the platform's own folder for application
    // settings is used.
    const QString folder = UserStateFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                               : UserStateFolder;
    const QString file = QDir(folder).filePath(QStringLiteral("MailSettings.ini"));
    // Earlier versions kept the file in the folder the program was started from, mostly the
    // program folder: the first look takes it over from there, made private on the way.
    const QString older = QDir(ProgramFolder).filePath(QStringLiteral("MailSettings.ini"));
    // An empty ProgramFolder is ruled out because QDir would then look for the old file in the
    // current directory. A file already in the new place is never overwritten, so settings saved
    // there outlive an older copy.
    if (!ProgramFolder.isEmpty() && !QFileInfo::exists(file) && QFileInfo(older).isFile()
        && QFileInfo(older).absoluteFilePath() != QFileInfo(file).absoluteFilePath()) {
        // QFile::copy does not create folders, so the target folder must exist first.
        QDir().mkpath(folder);
        if (QFile::copy(older, file))
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return file;
}

// The key numbers must match the order of the list in save. A flag is true only for the exact text
// "Yes"; any other text, the empty one included, reads as false.
MailSettings MailSettings::load(const QString &file)
{
    MailSettings settings;
    settings.senderName = readEM(file, 1);
    settings.senderAddress = readEM(file, 2);
    settings.server = readEM(file, 3);
    settings.authenticate = readEM(file, 4) == QLatin1String("Yes");
    settings.userName = readEM(file, 5);
    settings.password = readEM(file, 6);
    settings.useMailProgram = readEM(file, 7) == QLatin1String("Yes");
    settings.showMailDialog = readEM(file, 8) == QLatin1String("Yes");
    return settings;
}

void MailSettings::save(const QString &file) const
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The file holds a password: it is made private before anything is written to it.
    if (!QFileInfo::exists(file)) {
        // The file is only created here, still empty, so that there is something to set the
        // permissions on.
        QFile create(file);
        create.open(QIODevice::WriteOnly);
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The position in this list is the key: index 0 is written as EM1, index 7 as EM8. Name and
    // password are written empty when authentication is off, so switching it off and saving drops
    // the stored ones. In the same way the dialog flag is kept only together with the mail program
    // flag.
    const QStringList values{senderName,
                             senderAddress,
                             server,
                             yesNo(authenticate),
                             authenticate ? userName : QString(),
                             authenticate ? password : QString(),
                             yesNo(useMailProgram),
                             yesNo(useMailProgram && showMailDialog)};
    for (int i = 0; i < values.size(); ++i)
        WriteScrambledIni(file, QStringLiteral("Settings"), QStringLiteral("EM%1").arg(i + 1),
                          values[i]);
    // Set once more after the writes, so the file ends up private even if writing it has replaced
    // it.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// --- the transfer core -----------------------------------------------------------------------

namespace {

// What a transfer on the worker thread reports, read by the calling thread between events.
struct ProgressShare {
    // Guards the three values below. The worker overwrites them with its latest report and sets
    // fresh; the waiting thread takes them and clears fresh. Reports that come faster than they
    // are read are therefore merged into the newest one.
    std::mutex mutex;
    qint64 done = 0;
    qint64 total = 0;
    bool fresh = false;
};

// Counts 1000 bytes to a Kb and rounds to the nearest: 1500 bytes give "2 Kb", 400 bytes give "0
// Kb".
QString kilobytes(qint64 bytes)
{
    return QString::number(std::llround(double(bytes) / 1000.0)) + QStringLiteral(" Kb");
}

// A file whose bytes all went over but which the server never confirmed within its reply wait:
// it is not taken for whole, and not asked for again (which would only wait as long again).
QString notConfirmed(const QString &name)
{
    return QStringLiteral("The server did not confirm the transfer of ") + name + QLatin1Char('.');
}

// Tells a mail server that could not be reached from one that answered and refused. A result with
// a code other than 0 does not count, whatever its text says; with code 0 the lower-cased message
// decides.
bool isConnectFailure(const net::Result &result)
{
    const QString text = result.message.toLower();
    return result.code == 0
           && (text.contains(QLatin1String("connect")) || text.contains(QLatin1String("resolve"))
               || text.contains(QLatin1String("timeout"))
               || text.contains(QLatin1String("timed out")));
}

} // namespace

// The one thread that runs the network work, one job at a time, in the order given.
class InternetTransfer::Worker {
public:
    Worker() : m_thread([this] { run(); }) {}
    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            // Set under the lock: otherwise the change could fall between the worker's test of the
            // condition and its going to sleep, the wake-up would be lost and join would wait for
            // ever.
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join(); // after the jobs already given
    }
    void post(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        // Notified after the lock is released, so the woken worker need not wait for it again.
        m_wake.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            // Declared inside the loop, so a finished job and what it captured are destroyed on
            // this thread before the next wait. The last reference to an FTP session can be
            // dropped that way.
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                // Woken with an empty queue means stopping. While jobs are left they are still
                // run: with two queued when m_stopping is set, two more passes run them and the
                // third returns.
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // Runs without the lock, so post does not block for the length of a transfer.
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    // Declared last on purpose: members are built in this order, and the thread starts run at
    // once, which needs the mutex, the queue and the flag to be ready.
    std::thread m_thread;
};

InternetTransfer::InternetTransfer()
    : m_worker(std::make_unique<Worker>()),
      m_log(std::make_unique<InternetLog>(
          QDir(ProgramFolder).filePath(QStringLiteral("Internet.log"))))
{
}

InternetTransfer::~InternetTransfer()
{
    if (m_ftp) {
        // The job holds the only reference, so the session ends on the worker whichever thread
        // gets there first.
        m_worker->post([session = std::move(m_ftp)]() mutable { session.reset(); });
    }
    // Joins the worker after the job queued above, while the other members still exist. The
    // session's abort check reads m_abort through this object, so the worker must be finished
    // before the members go.
    m_worker.reset();
}

// The test is on m_waiting, not on m_operations, so operations may nest: AddressBookSend holds one
// and calls FTPConnect or SendMail, which are granted their own because no job is being waited for
// at that moment. Callers must test the guard and leave when it was refused.
InternetTransfer::Operation::Operation(InternetTransfer &transfer) : m_transfer(transfer)
{
    m_granted = m_transfer.mayStart();
    if (m_granted)
        ++m_transfer.m_operations;
}

InternetTransfer::Operation::~Operation()
{
    // Only a granted operation was counted, so a refused one must not lower the count.
    if (m_granted)
        --m_transfer.m_operations;
}

// A m_waiting above 0 means that a runInBackground call has not returned yet, and that this call
// came in meanwhile, for example from a button pressed while events were processed. Starting then
// would nest a second transfer inside the first, so the user is told and the call refused.
bool InternetTransfer::mayStart()
{
    if (m_waiting == 0)
        return true;
    ShowMsg(
        QStringLiteral(
            "Another transfer is running: it must end (or be aborted) before the next one starts."),
        true, true, false);
    return false;
}

// Built at the first call and destroyed at program exit, where the destructor ends a session that
// was left open.
InternetTransfer &InternetTransfer::instance()
{
    static InternetTransfer transfer;
    return transfer;
}

void InternetTransfer::setHooks(TransferWindowHooks hooks)
{
    m_hooks = std::move(hooks);
}

// Runs work (a blocking network call) on a worker thread and keeps this thread's events turning
// until it is done, passing the worker's progress on to the window as it comes.
template <typename Work>
auto InternetTransfer::runInBackground(Work work)
{
    // Shared ownership, because the report function is copied into the job and needs the values as
    // long as any copy lives.
    auto share = std::make_shared<ProgressShare>();
    net::ProgressReport report = [share](qint64 done, qint64 total) {
        std::lock_guard lock(share->mutex);
        share->done = done;
        share->total = total;
        share->fresh = true;
    };
    net::AbortCheck abort = [this] { return m_abort.load(); };
    using Outcome = decltype(work(report, abort));
    // The task is held by a shared_ptr because std::function needs a copyable callable and
    // packaged_task can only be moved. It captures work by reference, which holds because this
    // function stays in the loop below until the task is done. For the same reason callers may
    // capture their own locals by reference.
    auto task = std::make_shared<std::packaged_task<Outcome()>>(
        [&work, report, abort] { return work(report, abort); });
    auto future = task->get_future();
    m_worker->post([task] { (*task)(); });
    // Raises m_waiting for as long as this call lasts and lowers it in the destructor, so the
    // count is right again even when future.get throws.
    struct Waiting {
        int &depth;
        explicit Waiting(int &d) : depth(d) { ++depth; }
        ~Waiting() { --depth; }
    } waiting{m_waiting};
    // Only the application's own thread may turn its events. On another thread, or without an
    // application object, the loop just waits, in longer steps of 100 ms.
    const bool pump = QCoreApplication::instance()
                      && QThread::currentThread() == QCoreApplication::instance()->thread();
    while (future.wait_for(std::chrono::milliseconds(pump ? 15 : 100))
           != std::future_status::ready) {
        if (pump)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        qint64 done = 0, total = 0;
        bool fresh = false;
        {
            std::lock_guard lock(share->mutex);
            // Takes the flag and clears it in one step, so one report is passed on once. The
            // window is called after the lock is released, so a slow repaint does not hold up the
            // worker.
            std::swap(fresh, share->fresh);
            done = share->done;
            total = share->total;
        }
        if (fresh)
            onProgress(done, total);
    }
    // An exception thrown by the work comes out here, on the calling thread. A report made just
    // before the end may not have been passed on; transferEnded resets the display anyway.
    return future.get();
}

// The start time and total are what onProgress reckons with, so this must come right before the
// transfer. Each retry calls it again, so the speed is that of the current attempt and not an
// average over failed ones.
void InternetTransfer::transferStarted(qint64 total)
{
    m_startTime = QDateTime::currentDateTime();
    m_bytesToTransfer = total;
    m_speed = 0;
}

void InternetTransfer::onProgress(qint64 done, qint64 total)
{
    // The worker does not always know the total; the size given to transferStarted then stands in.
    if (total <= 0)
        total = m_bytesToTransfer;
    const double elapsed = m_startTime.msecsTo(QDateTime::currentDateTime()) / 1000.0;
    // With no time elapsed the division is left out and the speed stays as it was, which is 0
    // right after transferStarted. The remaining time is then an empty text.
    if (elapsed > 0)
        m_speed = double(done) / 1024.0 / elapsed;
    QString remaining;
    if (m_speed > 0) {
        // Bytes left, in units of 1024, divided by the average speed since the start. At 512 Kb/s
        // with 2097152 bytes left this is 2048 / 512 = 4 seconds, shown as "0:00:04"; 3725 seconds
        // would show as "1:02:05".
        const qint64 seconds = qint64(double(total - done) / 1024.0 / m_speed);
        remaining = QStringLiteral("%1:%2:%3")
                        .arg(seconds / 3600)
                        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }
    if (m_hooks.progress)
        m_hooks.progress(done, total, QString::number(m_speed, 'f', 2) + QStringLiteral(" Kb/s"),
                         remaining);
}

void InternetTransfer::transferEnded()
{
    m_bytesToTransfer = 0;
    m_speed = 0;
    if (m_hooks.progress)
        m_hooks.progress(0, 0, QString::number(0.0, 'f', 2) + QStringLiteral(" Kb/s"), QString());
}

void InternetTransfer::showWindow(bool clearList)
{
    if (clearList && m_hooks.clearList)
        m_hooks.clearList();
    if (m_hooks.show)
        m_hooks.show(true);
}

void InternetTransfer::hideWindow()
{
    if (m_hooks.hide)
        m_hooks.hide();
}

// The list flag also writes the line to the log, and does so even when no window has set its
// hooks. The dialog flag shows a message the user must answer, so it is kept for outcomes that
// need attention.
void InternetTransfer::ShowMsg(const QString &msg, bool listBox, bool status, bool dialog)
{
    if (listBox) {
        if (m_hooks.addListLine)
            m_hooks.addListLine(msg);
        // The program folder is read when the line is written: it is set after start-up began.
        if (!m_log->isOpen() && m_log->fileName() != logFileName())
            m_log = std::make_unique<InternetLog>(logFileName());
        m_log->write(msg);
    }
    if (status && m_hooks.setStatus)
        m_hooks.setStatus(msg);
    if (dialog)
        prompter().error(msg);
}

// Only sets the flag. The running job sees it at its next abort check, and the loops over files
// and attempts test it between jobs.
void InternetTransfer::setAbortTransfer(bool abort)
{
    m_abort = abort;
}

bool InternetTransfer::abortTransfer() const
{
    return m_abort;
}

void InternetTransfer::openLog()
{
    m_log->close();
    // Built anew because ProgramFolder may have changed since the log object was made.
    m_log = std::make_unique<InternetLog>(logFileName());
    m_log->open();
}

void InternetTransfer::closeLog()
{
    m_log->close();
}

QString InternetTransfer::logFileName() const
{
    return QDir(ProgramFolder).filePath(QStringLiteral("Internet.log"));
}

// --- connection ------------------------------------------------------------------------------

bool InternetTransfer::NetConnected() const
{
    return DialUp::connected();
}

// Leaves in InternetState how the connection came about: "Established" when it was already there,
// "Quillowen" when it was dialled here, "User" when only the user vouches for it. If the user
// answers no, the state is not touched, and callers that found it empty give up.
void InternetTransfer::NetConnect()
{
    if (NetConnected()) {
        InternetState = QStringLiteral("Established");
        return;
    }
    // A successful dial is not enough; the connection must also be detected before it counts.
    if (DialUp::dial() && NetConnected()) {
        InternetState = QStringLiteral("Quillowen");
        return;
    }
    if (prompter().yesNo(
            Risk::Harmless,
            QStringLiteral(
                "Unable to start or detect connection.\r\rAre you connected to the internet?"))
        == Prompter::Answer::Yes) {
        InternetState = QStringLiteral("User");
        return;
    }
    prompter().information(QStringLiteral("Please start your internet connection and try again."));
}

void InternetTransfer::CloseConnection()
{
    if (busy()) {
        // The operation in hand owns the session: it is asked to stop and ends it itself.
        setAbortTransfer();
        return;
    }
    // Ends the FTP session first, as it needs the line. Hanging up is offered only for a
    // connection the program dialled itself, so one that the user or another program opened is
    // left alone.
    FTPDisconnect();
    if (InternetState != QLatin1String("Quillowen"))
        return;
    if (prompter().yesNo(Risk::Harmless,
                         QStringLiteral("Do you wish to disconnect from the Internet."))
        == Prompter::Answer::Yes)
        DialUp::hangUp();
}

// --- FTP -------------------------------------------------------------------------------------

bool InternetTransfer::FTPConnect(const QString &ftpUser, const QString &ftpPassword,
                                  const QString &ftpHost, const QString &ftpPath, int ftpPort)
{
    const Operation operation(*this);
    if (!operation)
        return false;
    // Asked only while the state is empty, so a connection once established or vouched for is not
    // questioned at every transfer. An empty state after that means the user declined.
    if (InternetState.isEmpty())
        NetConnect();
    if (InternetState.isEmpty())
        return false;
    if (m_ftp)
        FTPDisconnect();
    // An abort left over from an earlier transfer would otherwise stop this one at its first
    // check.
    m_abort = false;
    // Kept in a local until the folder change has worked too, so m_ftp never holds a session that
    // failed to connect or stands in the wrong folder.
    std::shared_ptr<net::FtpSession> session =
        std::make_shared<net::FtpSession>(ftpHost, ftpPort, ftpUser, ftpPassword);
    // Lets the session itself notice an abort, also in calls such as connect and size that are
    // given no abort check of their own here.
    session->setAbortCheck([this] { return m_abort.load(); });
    session->setReplyWait(m_replyWait);
    // The session is ended on the worker, where it was used, whatever way this goes.
    auto endSession = [this, &session] {
        runInBackground([&](const net::ProgressReport &, const net::AbortCheck &) {
            session.reset();
            return 0;
        });
    };
    const net::Result connected = runInBackground(
        [&](const net::ProgressReport &, const net::AbortCheck &) { return session->connect(); });
    if (!connected.ok) {
        ShowMsg(connected.aborted ? QStringLiteral("Transfer Aborted.")
                                  : QStringLiteral("Can not connect to ") + ftpHost
                                        + QStringLiteral(" : ") + connected.message,
                true, true, false);
        endSession();
        return false;
    }
    // An empty path leaves the session in the folder the server put it in at login.
    if (!ftpPath.isEmpty()) {
        const net::Result changed =
            runInBackground([&](const net::ProgressReport &, const net::AbortCheck &) {
                return session->changeDir(ftpPath);
            });
        if (!changed.ok) {
            if (changed.aborted)
                ShowMsg(QStringLiteral("Transfer Aborted."), true, true, false);
            else
                ShowMsg(QStringLiteral("Path not found : ") + ftpPath, true, true, true);
            endSession();
            return false;
        }
    }
    m_ftp = std::move(session);
    return true;
}

bool InternetTransfer::FTPIsConnected() const
{
    return m_ftp != nullptr;
}

void InternetTransfer::FTPDisconnect()
{
    // Asks mayStart rather than taking an Operation. Inside a download or upload this passes,
    // because the last job has returned; from an event during a running job it is refused, and the
    // session stays with the job that uses it.
    if (!m_ftp || !mayStart())
        return;
    // m_ftp is emptied before the wait, so events handled meanwhile already find no session and
    // cannot use one that is ending.
    std::shared_ptr<net::FtpSession> session = std::move(m_ftp);
    runInBackground([&](const net::ProgressReport &, const net::AbortCheck &) {
        session.reset(); // QUIT, on the thread that used the session
        return 0;
    });
}

// The list is cleared first, so it is empty after every failure. An empty list therefore does not
// tell an empty folder from a failed listing; the messages do.
void InternetTransfer::GetFileList(QStringList &files)
{
    files.clear();
    const Operation operation(*this);
    if (!operation || !m_ftp)
        return;
    ShowMsg(QStringLiteral("Retrieving File List."), true, true, false);
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        QStringList names;
        const net::Result listed =
            runInBackground([&](const net::ProgressReport &, const net::AbortCheck &) {
                return m_ftp->list(names);
            });
        if (listed.ok) {
            files = names;
            ShowMsg(QString::number(files.size()) + QStringLiteral(" Files to download"), true,
                    true, false);
            if (files.isEmpty())
                ShowMsg(QStringLiteral("No files to download."), true, true, true);
            return;
        }
        // An empty folder is reported by some servers as a failure of the listing.
        const QString message = listed.message.trimmed();
        // Code 550 or one of these texts is taken as an empty folder: it is reported as nothing to
        // download and not retried.
        if (listed.code == 550 || message.contains(QLatin1String("No files found"))
            || message.contains(QLatin1String("No such file or directory"))) {
            ShowMsg(message, true, false, false);
            ShowMsg(QStringLiteral("No files to download."), true, true, true);
            return;
        }
        ShowMsg(QStringLiteral("Retrying : ") + QString::number(attempt), true, true, false);
        ShowMsg(listed.message, true, false, false);
        // A permanent failure would only repeat itself, so the remaining attempts are given up.
        if (m_abort || listed.permanent)
            return;
    }
}

// The names come from the server and become names of local files, so DownloadFile passes over
// those that MayBeExchangeFile refuses.
bool InternetTransfer::isSafeLocalName(const QString &name)
{
    return MayBeExchangeFile(name);
}

// Fetches the files one by one into destPath and succeeds only if at least one file with data
// arrived, none failed and nothing was aborted. Refused names and empty files do not count as
// failures. With one refused, one empty and one fetched file, arrived is 1 and the result is true;
// with only empty files it is false.
bool InternetTransfer::DownloadFile(const QString &destPath, const QStringList &files,
                                    bool deleteAfter, bool disconnect)
{
    const Operation operation(*this);
    if (!operation || !m_ftp)
        return false;
    const QDir dest(destPath.isEmpty() ? QStringLiteral(".") : destPath);
    bool allArrived = true;
    bool unconfirmed = false; // the server never confirmed a file it sent
    int arrived = 0;
    QStringList whole; // fetched whole (or empty on the server)
    for (const QString &name : files) {
        if (m_abort)
            break;
        if (!isSafeLocalName(name)) {
            ShowMsg(QStringLiteral("Skipping File : ") + name, true, true, false);
            continue;
        }
        ShowMsg(QStringLiteral("Downloading File : ") + name, true, true, false);
        qint64 serverSize = -1;
        const net::Result sized =
            runInBackground([&](const net::ProgressReport &, const net::AbortCheck &) {
                return m_ftp->size(name, serverSize);
            });
        // Without a size from the server a fetch could not be checked for completeness. The file
        // counts as failed and the next one is tried, but the set as a whole can no longer
        // succeed.
        if (!sized.ok) {
            ShowMsg(sized.message, true, false, false);
            allArrived = false;
            continue;
        }
        m_bytesToTransfer = serverSize;
        bool fetched = false;
        if (serverSize == 0) {
            // Nothing to fetch: an empty file on the server carries no data.
            fetched = true;
        } else {
            if (m_hooks.setFileSize)
                m_hooks.setFileSize(kilobytes(serverSize));
            const QString target = dest.filePath(name);
            // Data goes to a file of another name first: "herd.zip" is fetched as
            // ".herd.zip.part". Whoever looks for the real name thus never finds a half-written
            // file, and an older copy stays in place until the new one is whole.
            const QString partial =
                dest.filePath(QLatin1Char('.') + name + QStringLiteral(".part"));
            for (int attempt = 0; attempt < MaxAttempts && !m_abort && !unconfirmed; ++attempt) {
                transferStarted(serverSize);
                const net::Result got = runInBackground(
                    [&](const net::ProgressReport &progress, const net::AbortCheck &abort) {
                        return m_ftp->retrieve(name, partial, progress, abort);
                    });
                transferEnded();
                const qint64 localSize = QFileInfo(partial).size();
                // A good reply alone is not trusted: the bytes on disk must also match the size
                // the server gave before the fetch.
                if (got.ok && localSize == serverSize) {
                    // QFile::rename does not replace an existing file, so the older one has to go
                    // first. When the rename fails, the loop ends without a retry and the file
                    // counts as failed, since fetching it again would not help.
                    QFile::remove(target);
                    if (QFile::rename(partial, target)) {
                        fetched = true;
                        ++arrived;
                    } else {
                        ShowMsg(QStringLiteral("Can not write ") + target, true, true, false);
                    }
                    break;
                }
                // Removed before the next attempt, so that no attempt finds bytes left by the one
                // before.
                QFile::remove(partial);
                if (got.aborted || m_abort) {
                    ShowMsg(QStringLiteral("Transfer Aborted."), true, true, false);
                    break;
                }
                if (net::unconfirmed(got, serverSize)) {
                    ShowMsg(notConfirmed(name), true, true, false);
                    unconfirmed = true;
                    break;
                }
                ShowMsg(QStringLiteral("Retrying : ") + QString::number(attempt), true, true,
                        false);
                ShowMsg(
                    got.ok
                        ? QStringLiteral("Received %1 of %2 bytes.").arg(localSize).arg(serverSize)
                        : got.message,
                    true, false, false);
                if (got.permanent)
                    break;
            }
            // Clears away the partial file that a failed rename leaves behind. After a success it
            // already bears its final name and there is nothing to remove.
            QFile::remove(partial);
        }
        if (!fetched) {
            allArrived = false;
            // The set fails either way, and the next file would be waited for as long again.
            if (unconfirmed)
                break;
            continue;
        }
        whole << name;
    }
    // The server's copies go only once the whole set is here: a fetch that fails half-way is
    // not imported, and must find every file of the set again at the next try.
    if (deleteAfter && allArrived && !m_abort) {
        for (const QString &name : std::as_const(whole)) {
            // A file that cannot be deleted on the server is only logged. The data is here, so the
            // result stays a success.
            const net::Result removed =
                runInBackground([&](const net::ProgressReport &, const net::AbortCheck &) {
                    return m_ftp->remove(name);
                });
            if (!removed.ok)
                ShowMsg(removed.message, true, false, false);
        }
    }
    // Read before disconnecting, because the disconnect turns events too: an abort pressed during
    // it must not make a finished download look failed.
    const bool aborted = m_abort;
    if (disconnect)
        FTPDisconnect();
    return arrived > 0 && allArrived && !aborted;
}

// Sends the files one by one and succeeds only if at least one was stored whole, none failed and
// nothing was aborted. Files the server already has count neither way: with one of two already
// there and the other sent, put is 1 and the result is true; with both there it is false.
bool InternetTransfer::UploadFile(const QStringList &files, bool disconnect)
{
    Q_UNUSED(disconnect); // the session always ends: the server then holds the files whole
    const Operation operation(*this);
    if (!operation || !m_ftp)
        return false;
    int put = 0;
    bool allArrived = true;
    bool unconfirmed = false; // the server never confirmed a file it took
    for (const QString &file : files) {
        if (m_abort || unconfirmed)
            break;
        const QString name = QFileInfo(file).fileName();
        const qint64 localSize = QFileInfo(file).size();
        m_bytesToTransfer = localSize;
        if (m_hooks.setFileSize)
            m_hooks.setFileSize(kilobytes(localSize));
        ShowMsg(QStringLiteral("Sending File : ") + name, true, true, false);
        if (!QFileInfo(file).isFile()) {
            ShowMsg(QStringLiteral("Can not read ") + file, true, true, false);
            allArrived = false;
            continue;
        }
        qint64 serverSize = -1;
        // The size is asked for only to learn whether the name exists. An answer means that it
        // does, and the file is skipped rather than overwritten; a failed query is taken to mean
        // that the name is free.
        const net::Result exists =
            runInBackground([&](const net::ProgressReport &, const net::AbortCheck &) {
                return m_ftp->size(name, serverSize);
            });
        if (exists.ok) {
            ShowMsg(QStringLiteral("File Already Exists : ") + name + QStringLiteral(" - Skipping"),
                    true, true, false);
            continue;
        }
        bool arrived = false;
        for (int attempt = 0; attempt < MaxAttempts && !m_abort; ++attempt) {
            transferStarted(localSize);
            net::Result sent = runInBackground(
                [&](const net::ProgressReport &progress, const net::AbortCheck &abort) {
                    return m_ftp->store(file, name, progress, abort);
                });
            transferEnded();
            if (sent.ok) {
                // The size is asked for again after the store, as a good reply does not prove that
                // all bytes were kept.
                const net::Result sized =
                    runInBackground([&](const net::ProgressReport &, const net::AbortCheck &) {
                        return m_ftp->size(name, serverSize);
                    });
                if (sized.ok && serverSize == localSize) {
                    arrived = true;
                    break;
                }
                // A size that does not match is turned into a failed result, so that the code
                // below handles it like a failed store. With 4096 of 10000 bytes there, the log
                // says "The server holds 4096 of 10000 bytes."
                sent.ok = false;
                sent.message = QStringLiteral("The server holds %1 of %2 bytes.")
                                   .arg(serverSize)
                                   .arg(localSize);
            }
            if (sent.aborted || m_abort) {
                ShowMsg(QStringLiteral("Transfer Aborted."), true, true, false);
                break;
            }
            if (net::unconfirmed(sent, localSize)) {
                ShowMsg(notConfirmed(name), true, true, false);
                // Ends the attempts for this file, counts it as failed and keeps the outer loop
                // from starting the next one.
                unconfirmed = true;
                break;
            }
            ShowMsg(QStringLiteral("Retrying : ") + QString::number(attempt), true, true, false);
            ShowMsg(sent.message, true, false, false);
            if (sent.permanent)
                break;
        }
        if (arrived)
            ++put;
        else
            allArrived = false;
    }
    const bool aborted = m_abort;
    FTPDisconnect();
    return put > 0 && allArrived && !aborted;
}

// --- HTTP ------------------------------------------------------------------------------------

bool InternetTransfer::URLDownloadFile(const QString &sourceFile, const QString &destFile)
{
    const Operation operation(*this);
    if (!operation)
        return false;
    // The size is not known beforehand, so the total comes from the progress reports. No message
    // is shown for a failure; the caller learns of it only by the result.
    transferStarted(0);
    const net::Result got =
        runInBackground([&](const net::ProgressReport &progress, const net::AbortCheck &abort) {
            return net::httpDownload(sourceFile, destFile, progress, abort);
        });
    transferEnded();
    return got.ok;
}

// --- mail ------------------------------------------------------------------------------------

bool InternetTransfer::SendMail(const QString &sendAddress, const QString &msgSubject,
                                const QStringList &msgBody, const QStringList &attach)
{
    const Operation operation(*this);
    if (!operation)
        return false;
    if (InternetState.isEmpty())
        NetConnect();
    if (InternetState.isEmpty())
        return false;
    const MailSettings settings = MailSettings::load(mailSettingsFile());
    // Here the user's own mail program does the sending, and it is handed only the first
    // attachment. AddressBookSend therefore packs several files into one archive before it calls
    // this.
    if (settings.useMailProgram) {
        QString body;
        for (const QString &line : msgBody)
            body += line + QStringLiteral("\r\n");
        prompter().information(
            QStringLiteral("Quillowen will now start your e-Mail program to send this e-mail."));
        if (!MailClient::compose(sendAddress, msgSubject, body, attach.value(0))) {
            ShowMsg(
                QStringLiteral(
                    "Can not start your e-Mail program. Please check Quillowen e-mail settings."),
                true, true, true);
            return false;
        }
        // The program cannot see what the mail program did, so the user's answer is the result.
        return prompter().yesNo(
                   Risk::Harmless,
                   QStringLiteral(
                       "Switch to your e-Mail program and press Send / Receive\r\rCheck your Sent Items "
                       "to ensure that the e-mail has been sent\r\rWas the mail sent successfully?"))
               == Prompter::Answer::Yes;
    }

    net::MailMessage message;
    message.fromName = settings.senderName;
    message.fromAddress = settings.senderAddress;
    message.to = QStringList{sendAddress};
    message.subject = msgSubject;
    message.body = msgBody.join(QStringLiteral("\r\n"));
    for (const QString &file : attach) {
        ShowMsg(QStringLiteral("Attaching File : ") + QFileInfo(file).fileName()
                    + QStringLiteral("  (") + QString::number(QFileInfo(file).size())
                    + QStringLiteral(" Bytes)"),
                true, false, false);
        message.attachments << file;
    }
    net::SmtpServer server = net::SmtpServer::parse(settings.server);
    server.authenticate = settings.authenticate;
    server.user = settings.userName;
    server.password = settings.password;
    const qint64 size = net::encodedMailSize(message);
    if (m_hooks.setFileSize)
        m_hooks.setFileSize(kilobytes(size));
    ShowMsg(QStringLiteral("Sending Mail."), true, false, false);
    transferStarted(size);
    const net::Result sent =
        runInBackground([&](const net::ProgressReport &progress, const net::AbortCheck &abort) {
            return net::sendMail(server, message, progress, abort);
        });
    transferEnded();
    if (sent.ok) {
        ShowMsg(QStringLiteral("Mail Sent Successfully."), true, true, false);
        return true;
    }
    // With no host set or no connection made, the settings are the likely cause, so their window
    // is opened. Any other failure shows the message of the result, and an abort brings no error
    // box, as the user asked for it.
    if (server.host.isEmpty() || isConnectFailure(sent)) {
        ShowMsg(QStringLiteral("Can not connect to host. Please check Quillowen e-mail settings."),
                true, false, true);
        if (m_hooks.openMailSetup)
            m_hooks.openMailSetup();
        return false;
    }
    ShowMsg(sent.message, true, true, false);
    if (!sent.aborted)
        prompter().error(QStringLiteral("The e-Mail was not sent.\r\r") + sent.message);
    return false;
}

// Looks the partner up by name, then mails the files or uploads them as the entry says. The guard
// is held throughout, around the calls of SendMail, FTPConnect and UploadFile, which take their
// own.
bool InternetTransfer::AddressBookSend(const QString &bookName, const QString &subject,
                                       const QStringList &body, const QStringList &attach,
                                       bool forceMail)
{
    const Operation operation(*this);
    if (!operation)
        return false;
    QString method, email, user, password, host, uploadDir;
    int port = 0;
    bool found = false;
    // With the database closed the lookup is skipped, and the partner is reported as not found
    // like an unknown name.
    if (dm && dm->DatabaseOpen()) {
        db::Statement st = db::jet::prepare(
            dm->db,
            QStringLiteral(
                "SELECT Method, EMail, UserName, UserPassword, Host, Port, UploadDir FROM DataTrans "
                "WHERE CentreName = ?"));
        st.bind(1, bookName);
        if (st.step()) {
            found = true;
            method = st.value(0).toString();
            email = st.value(1).toString();
            user = st.value(2).toString();
            password = st.value(3).toString();
            host = st.value(4).toString();
            // A port box left empty is stored as Null and is passed on to FTPConnect as 0.
            port = st.isNull(5) ? 0 : st.value(5).toInt();
            uploadDir = st.value(6).toString();
        }
    }
    if (!found) {
        prompter().error(bookName + QStringLiteral(" is not in your address book.")
                         + QStringLiteral("\r\r")
                         + QStringLiteral("Please check your settings and try again."));
        return false;
    }
    if (m_hooks.clearList)
        m_hooks.clearList();
    // Turns an FTP partner into a mail partner when the caller insists or Config.Ini says
    // "e-Mail". It works in this direction only: a mail partner is never switched to FTP.
    if (method == QLatin1String("F")
        && (forceMail
            || ReadConfig(QStringLiteral("FTP"), QStringLiteral("SendUsing"), QStringLiteral("FTP"))
                   == QLatin1String("e-Mail")))
        method = QStringLiteral("E");

    if (method == QLatin1String("E")) {
        std::optional<QString> text;
        if (m_hooks.editMessage)
            text = m_hooks.editMessage(QStringLiteral("Message to ") + bookName,
                                       body.join(QLatin1Char('\n')));
        // No text means that there is no editor hook or that the hook returned nothing. The send
        // then ends without a message; an empty text, by contrast, is still sent.
        if (!text)
            return false;
        QStringList attachments = attach;
        const MailSettings settings = MailSettings::load(mailSettingsFile());
        if (!settings.useMailProgram) {
            if (m_hooks.show)
                m_hooks.show(false);
            ShowMsg(QStringLiteral(" e-Mail files to ") + bookName, true, false, false);
        } else if (attachments.size() > 1) {
            // The mail program takes one attachment: the files travel as one archive.
            const QFileInfo first(attachments.first());
            // The archive is written beside the first file and named after it without its last
            // suffix: "herd.001.txt" gives "herd.001.zip".
            const QString zip =
                first.absoluteDir().filePath(first.completeBaseName() + QStringLiteral(".zip"));
            try {
                archive::writeZip(zip, attachments);
            } catch (const std::exception &) {
                ShowMsg(QStringLiteral("Can not write ") + zip, true, true, true);
                return false;
            }
            attachments = QStringList{zip};
        }
        // The edited text is split at the same character it was joined with, as SendMail puts its
        // own line ends between the lines.
        return SendMail(email, subject, text->split(QLatin1Char('\n')), attachments);
    }

    if (m_hooks.show)
        m_hooks.show(true);
    ShowMsg(QStringLiteral(" FTP files to ") + bookName, true, false, false);
    // Reached by every method other than "E". The partner's upload folder is entered as part of
    // connecting, so a wrong folder fails here, before a file is sent.
    if (!FTPConnect(user, password, host, uploadDir, port)) {
        ShowMsg(QStringLiteral("Upload Failed."), true, true, false);
        prompter().error(
            QStringLiteral("The File was not uploaded.\r\rPlease check the communications log."));
        return false;
    }
    if (UploadFile(attach, true)) {
        ShowMsg(QStringLiteral("Upload Successful."), true, true, false);
        return true;
    }
    ShowMsg(QStringLiteral("Upload Failed."), true, true, false);
    prompter().error(
        QStringLiteral("The File was not uploaded.\r\rPlease check the communications log."));
    return false;
}

} // namespace qw

#include "platform/Net.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>
#include <mutex>

namespace qw::net {

namespace {

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TransferContext {
    const ProgressReport *progress = nullptr;
    const AbortCheck *abort = nullptr;
    bool upload = false;
    qint64 knownTotal = 0;
};

int onTransferInfo(void *data, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                   curl_off_t ulNow)
{
    auto *context = static_cast<TransferContext *>(data);
    if (context->abort && *context->abort && (*context->abort)())
        return 1;
    if (context->progress && *context->progress) {
        const qint64 done = context->upload ? ulNow : dlNow;
        qint64 total = context->upload ? ulTotal : dlTotal;
        if (total <= 0)
            total = context->knownTotal;
        (*context->progress)(done, total);
    }
    return 0;
}

size_t writeToFile(char *data, size_t size, size_t count, void *file)
{
    return std::fwrite(data, size, count, static_cast<FILE *>(file));
}

size_t readFromFile(char *data, size_t size, size_t count, void *file)
{
    return std::fread(data, size, count, static_cast<FILE *>(file));
}

size_t appendToString(char *data, size_t size, size_t count, void *text)
{
    static_cast<QByteArray *>(text)->append(data, qsizetype(size * count));
    return size * count;
}

size_t discard(char *, size_t size, size_t count, void *)
{
    return size * count;
}

// The server's replies as they come (SMTP), so that a refusal can be told in the server's words.
struct ServerReplies {
    QString refusal; // the first whole reply of code 400 or more, its lines joined
    QStringList pending;
};

int keepServerReplies(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto *replies = static_cast<ServerReplies *>(user);
    static const QRegularExpression lineEnds(QStringLiteral("[\r\n]+"));
    for (const QString &line :
         QString::fromUtf8(data, qsizetype(size)).split(lineEnds, Qt::SkipEmptyParts)) {
        replies->pending << line.trimmed();
        // "550-..." goes on in the next line; "550 ..." ends the reply.
        if (line.size() < 4 || line.at(3) != QLatin1Char('-')) {
            if (replies->refusal.isEmpty() && line.left(3).toInt() >= 400)
                replies->refusal = replies->pending.join(QLatin1Char(' '));
            replies->pending.clear();
        }
    }
    return 0;
}

void setTransferInfo(CURL *curl, TransferContext &context)
{
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &context);
}

void clearTransferInfo(CURL *curl)
{
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, nullptr);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
}

// A reply that cannot change by asking again: login refused, a 5xx reply, a missing file or
// folder, an HTTP error status.
bool isPermanent(CURLcode code, long reply)
{
    switch (code) {
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_HTTP_RETURNED_ERROR:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_FILE_COULDNT_READ_FILE:
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR: return true;
    default: break;
    }
    return reply >= 500 && reply < 600;
}

// The replies that end a data transfer the server holds for complete.
bool isCompletionReply(long reply)
{
    return reply == 226 || reply == 250;
}

// A transfer that went through counts only with the server's word that the file is complete.
Result requireCompletion(Result result, const QString &name)
{
    if (result.ok && !isCompletionReply(result.code)) {
        result.ok = false;
        result.message =
            QStringLiteral("The server did not report the transfer of %1 complete (%2).")
                .arg(name)
                .arg(result.code);
    }
    return result;
}

Result resultOf(CURL *curl, CURLcode code, const char *errorBuffer)
{
    Result result;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.code);
    result.ok = code == CURLE_OK;
    if (result.ok)
        return result;
    result.aborted = code == CURLE_ABORTED_BY_CALLBACK;
    result.permanent = !result.aborted && isPermanent(code, result.code);
    const QString detail = errorBuffer && *errorBuffer
                               ? QString::fromUtf8(errorBuffer)
                               : QString::fromUtf8(curl_easy_strerror(code));
    result.message =
        result.code > 0 ? QStringLiteral("%1 (%2)").arg(detail).arg(result.code) : detail;
    return result;
}

qint64 transferred(CURL *curl, CURLINFO info)
{
    curl_off_t bytes = 0;
    curl_easy_getinfo(curl, info, &bytes);
    return bytes;
}

QString encodedPath(const QString &path)
{
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('/')))
        parts << QString::fromLatin1(QUrl::toPercentEncoding(part));
    return parts.join(QLatin1Char('/'));
}

// How long one wait for the sockets may last. curl's own wait (curl_easy_perform) can sleep a
// whole second before it opens an FTP data connection after the server's EPSV reply, which made
// about every second transfer on a fast line take twice its time; waking this often costs
// nothing and also lets an abort end any phase at once, the connect included.
constexpr int kWaitMilliseconds = 20;

// Runs one request of curl on the multi handle (which keeps the connections between requests),
// checking abort between waits. Returns curl's outcome; an abort is CURLE_ABORTED_BY_CALLBACK.
CURLcode perform(CURLM *multi, CURL *curl, const AbortCheck *abort)
{
    if (curl_multi_add_handle(multi, curl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode outcome = CURLE_OK;
    bool done = false;
    while (!done) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            outcome = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg *message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl) {
                outcome = message->data.result;
                done = true;
            }
        }
        if (done)
            break;
        if (running == 0) {
            // Nothing runs and nothing finished: curl lost the request.
            outcome = CURLE_FAILED_INIT;
            break;
        }
        if (abort && *abort && (*abort)()) {
            outcome = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, kWaitMilliseconds, nullptr);
    }
    // Removing a request that has not finished ends it and closes its connection.
    curl_multi_remove_handle(multi, curl);
    return outcome;
}

// A multi handle for one request, cleaned up with the object.
struct OneRequest {
    CURLM *multi = curl_multi_init();
    ~OneRequest() { curl_multi_cleanup(multi); }
    CURLcode run(CURL *curl, const AbortCheck *abort) { return perform(multi, curl, abort); }
};

} // namespace

struct FtpSession::Handle {
    CURL *curl = nullptr;
    // Holds the control connection between requests.
    CURLM *multi = curl_multi_init();
    char error[CURL_ERROR_SIZE] = {};
    CURLcode run(const AbortCheck *abort = nullptr) { return perform(multi, curl, abort); }
    ~Handle()
    {
        // Cleaning the multi handle up closes its connections, sending QUIT on a live one.
        curl_multi_cleanup(multi);
        if (curl)
            curl_easy_cleanup(curl);
    }
};

FtpSession::FtpSession(const QString &host, int port, const QString &user, const QString &password)
    : m_host(host),
      m_port(port > 0 ? port : 21),
      m_user(user),
      m_password(password)
{
    globalInit();
}

FtpSession::~FtpSession() = default;

QString FtpSession::urlFor(const QString &name) const
{
    QString dir = m_dir;
    if (!dir.startsWith(QLatin1Char('/')))
        dir.prepend(QLatin1Char('/'));
    if (!dir.endsWith(QLatin1Char('/')))
        dir.append(QLatin1Char('/'));
    // "%2F" after the host makes the path absolute rather than relative to the login folder
    // only when the folder was given absolute; a relative folder stays under the login folder.
    const QString host = m_host.contains(QLatin1Char(':')) && !m_host.startsWith(QLatin1Char('['))
                             ? QLatin1Char('[') + m_host + QLatin1Char(']')
                             : m_host;
    return QStringLiteral("ftp://%1:%2%3%4")
        .arg(host)
        .arg(m_port)
        .arg(encodedPath(dir), encodedPath(name));
}

static CURL *newFtpHandle(const QString &user, const QString &password, char *errorBuffer)
{
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_USERNAME,
                     user.isEmpty() ? "anonymous" : user.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Large buffers: a loopback or LAN transfer is otherwise bound by the calls per block.
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 512L * 1024);
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024);
    // A transfer that stalls for 30 s is a dead connection, not a slow one.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    return curl;
}

// Resets what one call sets, keeping the login and the connection.
static void prepare(CURL *curl, char *errorBuffer)
{
    errorBuffer[0] = 0;
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 0L);
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, nullptr);
    curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(curl, CURLOPT_IGNORE_CONTENT_LENGTH, 0L);
    clearTransferInfo(curl);
}

Result FtpSession::connect()
{
    m_handle = std::make_unique<Handle>();
    m_handle->curl = newFtpHandle(m_user, m_password, m_handle->error);
    // Every reply, the one that ends a transfer among them: a server that never confirms a file
    // is given up on after this wait, not after curl's own minute.
    curl_easy_setopt(m_handle->curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, m_replyWait);
    return changeDir(m_dir);
}

Result FtpSession::changeDir(const QString &folder)
{
    if (!m_handle) {
        Result notConnected;
        notConnected.message = QStringLiteral("Not connected.");
        return notConnected;
    }
    const QString previous = m_dir;
    m_dir = folder;
    CURL *curl = m_handle->curl;
    prepare(curl, m_handle->error);
    // Logging in (when needed) and changing into the folder, with no transfer.
    curl_easy_setopt(curl, CURLOPT_URL, urlFor(QString()).toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    Result result = resultOf(curl, m_handle->run(&m_abort), m_handle->error);
    if (!result.ok)
        m_dir = previous;
    return result;
}

Result FtpSession::list(QStringList &names)
{
    names.clear();
    if (!m_handle)
        return Result{false, 0, QStringLiteral("Not connected."), true, false};
    CURL *curl = m_handle->curl;
    prepare(curl, m_handle->error);
    QByteArray text;
    curl_easy_setopt(curl, CURLOPT_URL, urlFor(QString()).toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
    Result result = resultOf(curl, m_handle->run(&m_abort), m_handle->error);
    if (result.ok) {
        for (const QString &line : QString::fromUtf8(text).split(
                 QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
            // Some servers answer NLST with the folder in front of each name.
            const QString name = line.section(QLatin1Char('/'), -1);
            if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String(".."))
                names << name;
        }
    }
    return result;
}

Result FtpSession::size(const QString &name, qint64 &bytes)
{
    bytes = -1;
    if (!m_handle)
        return Result{false, 0, QStringLiteral("Not connected."), true, false};
    CURL *curl = m_handle->curl;
    prepare(curl, m_handle->error);
    curl_easy_setopt(curl, CURLOPT_URL, urlFor(name).toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    Result result = resultOf(curl, m_handle->run(&m_abort), m_handle->error);
    if (result.ok) {
        curl_off_t length = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        bytes = length;
        if (length < 0) {
            result.ok = false;
            result.permanent = true;
            result.message = QStringLiteral("The server gave no size for %1.").arg(name);
        }
    }
    return result;
}

Result FtpSession::retrieve(const QString &name, const QString &localFile,
                            const ProgressReport &progress, const AbortCheck &abort)
{
    if (!m_handle)
        return Result{false, 0, QStringLiteral("Not connected."), true, false};
    FILE *file = std::fopen(QFile::encodeName(localFile).constData(), "wb");
    if (!file)
        return Result{false, 0, QStringLiteral("Can not create %1.").arg(localFile), true, false};
    std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
    CURL *curl = m_handle->curl;
    prepare(curl, m_handle->error);
    TransferContext context{&progress, &abort, false, 0};
    curl_easy_setopt(curl, CURLOPT_URL, urlFor(name).toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    // Left to itself curl stops reading after the size the server's SIZE reply gave and calls
    // the file whole: a server that understates it would hand over a cut file. The file is read
    // to the end of the data connection instead, and its size is the caller's to compare.
    curl_easy_setopt(curl, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    setTransferInfo(curl, context);
    Result result = resultOf(curl, m_handle->run(&abort), m_handle->error);
    result.bytes = transferred(curl, CURLINFO_SIZE_DOWNLOAD_T);
    if (std::fclose(file) != 0 && result.ok)
        result = Result{false, 0, QStringLiteral("Can not write %1.").arg(localFile), true, false};
    result = requireCompletion(result, name);
    clearTransferInfo(curl);
    return result;
}

Result FtpSession::store(const QString &localFile, const QString &name,
                         const ProgressReport &progress, const AbortCheck &abort)
{
    if (!m_handle)
        return Result{false, 0, QStringLiteral("Not connected."), true, false};
    FILE *file = std::fopen(QFile::encodeName(localFile).constData(), "rb");
    if (!file)
        return Result{false, 0, QStringLiteral("Can not read %1.").arg(localFile), true, false};
    CURL *curl = m_handle->curl;
    prepare(curl, m_handle->error);
    const qint64 bytes = QFileInfo(localFile).size();
    TransferContext context{&progress, &abort, true, bytes};
    curl_easy_setopt(curl, CURLOPT_URL, urlFor(name).toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(curl, CURLOPT_READDATA, file);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(bytes));
    setTransferInfo(curl, context);
    Result result = resultOf(curl, m_handle->run(&abort), m_handle->error);
    result.bytes = transferred(curl, CURLINFO_SIZE_UPLOAD_T);
    std::fclose(file);
    result = requireCompletion(result, name);
    clearTransferInfo(curl);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    return result;
}

Result FtpSession::remove(const QString &name)
{
    if (!m_handle)
        return Result{false, 0, QStringLiteral("Not connected."), true, false};
    CURL *curl = m_handle->curl;
    prepare(curl, m_handle->error);
    // Quote commands run before curl changes folder, so the name goes with its folder.
    QString dir = m_dir;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir.append(QLatin1Char('/'));
    const QByteArray command = QStringLiteral("DELE %1%2").arg(dir, name).toUtf8();
    curl_slist *commands = curl_slist_append(nullptr, command.constData());
    curl_easy_setopt(curl, CURLOPT_URL, urlFor(QString()).toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_QUOTE, commands);
    Result result = resultOf(curl, m_handle->run(&m_abort), m_handle->error);
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(commands);
    return result;
}

bool unconfirmed(const Result &result, qint64 wholeBytes)
{
    // The last word of the server is the preliminary reply that opened the data connection.
    return !result.ok && !result.aborted && result.code >= 100 && result.code < 200
           && result.bytes == wholeBytes;
}

void FtpSession::quit()
{
    m_handle.reset();
}

Result httpDownload(const QString &url, const QString &localFile, const ProgressReport &progress,
                    const AbortCheck &abort)
{
    globalInit();
    const QString partial = localFile + QStringLiteral(".part");
    FILE *file = std::fopen(QFile::encodeName(partial).constData(), "wb");
    if (!file)
        return Result{false, 0, QStringLiteral("Can not create %1.").arg(partial), true, false};
    char error[CURL_ERROR_SIZE] = {};
    CURL *curl = curl_easy_init();
    TransferContext context{&progress, &abort, false, 0};
    curl_easy_setopt(curl, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    setTransferInfo(curl, context);
    Result result;
    {
        OneRequest request;
        result = resultOf(curl, request.run(curl, &abort), error);
    }
    curl_easy_cleanup(curl);
    const bool written = std::fclose(file) == 0;
    if (result.ok && !written)
        result = Result{false, 0, QStringLiteral("Can not write %1.").arg(partial), true, false};
    if (result.ok) {
        QFile::remove(localFile);
        if (!QFile::rename(partial, localFile))
            result =
                Result{false, 0, QStringLiteral("Can not write %1.").arg(localFile), true, false};
    }
    if (!result.ok)
        QFile::remove(partial);
    return result;
}

SmtpServer SmtpServer::parse(const QString &hostAndPort)
{
    SmtpServer server;
    QString text = hostAndPort.trimmed();
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    // An IPv6 address has colons of its own: only "[addr]:port" or "host:port" carry a port.
    if (colon > 0 && text.count(QLatin1Char(':')) == 1) {
        const QString port = text.mid(colon + 1);
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        if (digits.match(port).hasMatch() && port.toInt() > 0 && port.toInt() < 65536)
            server.port = port.toInt();
        text = text.left(colon);
    } else if (text.startsWith(QLatin1Char('[')) && text.contains(QLatin1String("]:"))) {
        const int close = text.indexOf(QLatin1String("]:"));
        const QString port = text.mid(close + 2);
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        if (digits.match(port).hasMatch() && port.toInt() > 0 && port.toInt() < 65536)
            server.port = port.toInt();
        text = text.left(close + 1);
    }
    server.host = text;
    return server;
}

qint64 encodedMailSize(const MailMessage &message)
{
    qint64 bytes = message.body.toUtf8().size() + message.subject.toUtf8().size() + 512;
    for (const QString &file : message.attachments)
        bytes += (QFileInfo(file).size() + 2) / 3 * 4 * 78 / 76 + 256;
    return bytes;
}

namespace {

// A header value holding anything beyond printable ASCII goes as an RFC 2047 encoded word.
QByteArray headerText(const QString &text)
{
    QString clean = text;
    clean.remove(QLatin1Char('\r'));
    clean.remove(QLatin1Char('\n'));
    bool plain = true;
    for (QChar c : clean)
        plain = plain && c.unicode() >= 32 && c.unicode() < 127;
    if (plain)
        return clean.toUtf8();
    return "=?UTF-8?B?" + clean.toUtf8().toBase64() + "?=";
}

QByteArray angleAddress(const QString &address)
{
    QString clean = address.trimmed();
    clean.remove(QLatin1Char('\r'));
    clean.remove(QLatin1Char('\n'));
    clean.remove(QLatin1Char('<'));
    clean.remove(QLatin1Char('>'));
    return "<" + clean.toUtf8() + ">";
}

} // namespace

Result sendMail(const SmtpServer &server, const MailMessage &message,
                const ProgressReport &progress, const AbortCheck &abort)
{
    globalInit();
    for (const QString &file : message.attachments) {
        if (!QFileInfo(file).isFile())
            return Result{false, 0, QStringLiteral("Can not read %1.").arg(file), true, false};
    }
    char error[CURL_ERROR_SIZE] = {};
    CURL *curl = curl_easy_init();
    const QString host =
        server.host.contains(QLatin1Char(':')) && !server.host.startsWith(QLatin1Char('['))
            ? QLatin1Char('[') + server.host + QLatin1Char(']')
            : server.host;
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(host).arg(server.port).toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (!server.trustedCAFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, QFile::encodeName(server.trustedCAFile).constData());
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    if (server.authenticate) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, server.user.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, server.password.toUtf8().constData());
    }
    const QByteArray from = angleAddress(message.fromAddress);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_slist *recipients = nullptr;
    QByteArrayList toHeader;
    for (const QString &to : message.to) {
        for (const QString &one :
             to.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
            if (one.trimmed().isEmpty())
                continue;
            recipients = curl_slist_append(recipients, angleAddress(one).constData());
            toHeader << angleAddress(one);
        }
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);

    curl_slist *headers = nullptr;
    const QByteArray fromLine =
        "From: "
        + (message.fromName.isEmpty()
               ? QByteArray()
               : "\"" + headerText(message.fromName).replace('"', "") + "\" ")
        + from;
    headers = curl_slist_append(headers, fromLine.constData());
    headers = curl_slist_append(headers, ("Reply-To: " + from).constData());
    headers = curl_slist_append(headers, ("To: " + toHeader.join(", ")).constData());
    headers = curl_slist_append(headers, ("Subject: " + headerText(message.subject)).constData());
    headers = curl_slist_append(headers, "X-Priority: 3");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_mime *mime = curl_mime_init(curl);
    curl_mimepart *text = curl_mime_addpart(mime);
    QString body = message.body;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bodyBytes = body.toUtf8();
    curl_mime_data(text, bodyBytes.constData(), size_t(bodyBytes.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const QString &file : message.attachments) {
        curl_mimepart *part = curl_mime_addpart(mime);
        curl_mime_filedata(part, QFile::encodeName(file).constData());
        curl_mime_filename(part, QFileInfo(file).fileName().toUtf8().constData());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);

    TransferContext context{&progress, &abort, true, encodedMailSize(message)};
    setTransferInfo(curl, context);
    ServerReplies replies;
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, keepServerReplies);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &replies);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    Result result;
    {
        OneRequest request;
        result = resultOf(curl, request.run(curl, &abort), error);
    }
    // The farmer is told what the server said ("550 5.1.1 No such user here"), not only curl's
    // summary of it ("RCPT failed: 550").
    if (!result.ok && !result.aborted && !replies.refusal.isEmpty())
        result.message = replies.refusal;
    curl_easy_cleanup(curl);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
    return result;
}

} // namespace qw::net

// Mail to a server that offers STARTTLS and takes no mail without it, its certificate made for
// the test (self-signed, for 127.0.0.1).
#include "platform/Net.h"
#include "support/LocalServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// Runs a local SMTP server for each test and sends one mail to it; SetUp prepares the certificate,
// the attachment and the server in a new folder, so tests share no mail.
class SmtpStartTlsTest : public ::testing::Test {
protected:
    // Signs the certificate with its own key, so the same file can serve as the server's
    // certificate and as the client's trusted authority. It returns a bool because ASSERT macros
    // work only in functions returning void.
    static bool makeCertificate(const QString &certificate, const QString &key)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // waitForFinished is false when openssl cannot start or needs more than 20 seconds; the
        // exit code counts only after a finished run.
        return openssl.waitForFinished(20000) && openssl.exitCode() == 0;
    }

    QString file(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    // Counts the files delivered to the box; a folder that does not exist yet counts as 0.
    int received() const { return int(QDir(file("box/new")).entryList(QDir::Files).size()); }
    net::Result send(const QString &trustedCAFile)
    {
        // The port is known only from the running server, so SetUp must have succeeded first.
        net::SmtpServer server =
            net::SmtpServer::parse(QStringLiteral("127.0.0.1:%1").arg(smtp->port()));
        server.trustedCAFile = trustedCAFile;
        net::MailMessage message;
        message.fromName = QStringLiteral("Jo Farmer");
        message.fromAddress = QStringLiteral("jo@farm.example");
        message.to = QStringList{QStringLiteral("centre@test.example")};
        message.subject = QStringLiteral("Herd Test Files");
        message.body = QStringLiteral("Quillowen DIF Files");
        message.attachments = QStringList{file("H1.101")};
        return net::sendMail(server, message, {}, [] { return false; });
    }

    // The certificate and key must exist before the server is given their paths.
    void SetUp() override
    {
        ASSERT_TRUE(makeCertificate(file("cert.pem"), file("key.pem")));
        QFile attachment(file("H1.101"));
        ASSERT_TRUE(attachment.open(QIODevice::WriteOnly));
        attachment.write("101 record\r\n");
        attachment.close();
        smtp = std::make_unique<LocalServer>(
            LocalServer::smtp(file("box"), file("cert.pem"), file("key.pem")));
        ASSERT_TRUE(smtp->running());
    }

    // Declared before smtp, so the server is destroyed first and the folder with its box and key
    // is removed after it.
    QTemporaryDir folder;
    std::unique_ptr<LocalServer> smtp;
};

TEST_F(SmtpStartTlsTest, UpgradesAndDeliversWhenTheCertificateIsTrusted)
{
    const net::Result sent = send(file("cert.pem"));
    EXPECT_TRUE(sent.ok) << sent.message.toStdString();
    // Stops here when nothing arrived, since first() below needs a file in the list.
    ASSERT_EQ(received(), 1);
    QFile mail(
        QDir(file("box/new")).filePath(QDir(file("box/new")).entryList(QDir::Files).first()));
    ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
    const QByteArray text = mail.readAll();
    EXPECT_TRUE(text.contains("Subject: Herd Test Files"));
    EXPECT_TRUE(text.contains("filename=\"H1.101\""));
}

TEST_F(SmtpStartTlsTest, RefusesACertificateNoTrustedAuthoritySigned)
{
    // The system's authorities do not know the test's certificate: nothing goes in plain text.
    const net::Result sent = send({});
    EXPECT_FALSE(sent.ok);
    // A refused send must also leave nothing in the box; a failed result alone would not show
    // that.
    EXPECT_EQ(received(), 0);
}

} // namespace
} // namespace qw::test

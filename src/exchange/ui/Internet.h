#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace qw {

class InternetTransfer;

// The transfer window: the only road to the Internet (FTP, HTTP download, mail, dial-up).
// Created at start-up and kept for the whole run. Its operations are those of the transfer core
// (exchange/transfer/InternetTransfer.h), which it shows: the status line, the gauge, speed, time
// remaining, file size and the communications log. Internet.log is open while it shows.
class TfrmInternet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInternet(QWidget *parent = nullptr);
    ~TfrmInternet() override;

    void NetConnect();
    bool NetConnected() const;
    void CloseConnection();
    bool FTPConnect(const QString &ftpUser, const QString &ftpPassword, const QString &ftpHost,
                    const QString &ftpPath, int ftpPort);
    void GetFileList(QStringList &files);
    bool DownloadFile(const QString &destPath, const QStringList &files, bool deleteAfter,
                      bool disconnect);
    bool UploadFile(const QStringList &files, bool disconnect);
    bool SendMail(const QString &sendAddress, const QString &msgSubject, const QStringList &msgBody,
                  const QStringList &attach);
    bool AddressBookSend(const QString &bookName, const QString &subject, const QStringList &body,
                         const QStringList &attach, bool forceMail);
    bool URLDownloadFile(const QString &sourceFile, const QString &destFile);
    void ShowMsg(const QString &msg, bool listBox, bool status, bool dialog);

    InternetTransfer &transfer() const { return m_transfer; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onClose();
    void centreVertically();
    void takeModalityOfTheActiveDialog();

    InternetTransfer &m_transfer;
    QLabel *lblStatus = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QLabel *lblSpeed = nullptr;
    QLabel *lblTime = nullptr;
    QLabel *lblSize = nullptr;
    QListWidget *lbLog = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnAbort = nullptr;
};

extern TfrmInternet *frmInternet;

} // namespace qw

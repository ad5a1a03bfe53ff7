#pragma once

#include "exchange/exports/CorrectiveMating.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qw {

class Tdm;

// The address-book entries that have an e-mail address, by CentreName.
QStringList mailRecipients(Tdm &dm);

// The address-book button of a mailing export: openAddressBook (the address book, shown modally)
// runs, then box offers the entries with an e-mail address again, keeping the one chosen while it
// is still there, and opens its list.
void openAddressBookFor(Tdm &dm, QComboBox *box, const std::function<void()> &openAddressBook);

// "DIF Export": the herd's DIF record files, saved (optionally zipped) or mailed.
class TfrmDIFExport : public QDialog {
    Q_OBJECT
public:
    TfrmDIFExport(Tdm &dm, const QString &herdCode, QWidget *parent = nullptr);
    QList<QCheckBox *> typeBoxes; // ckb101 .. ckb211, in record-type order
    QCheckBox *ckbZip = nullptr;
    QCheckBox *ckbEMail = nullptr;
    QCheckBox *ckbInternal = nullptr; // hidden
    QComboBox *cmbTo = nullptr;
    QPushButton *btnAddressBook = nullptr;
    QPushButton *btnSave = nullptr;
    // Saves or sends; the dialog then closes.
    void saveOrSend();
    // What the address-book button shows (the address book window unless set otherwise).
    std::function<void()> openAddressBook;

private:
    void mailToggled(bool on);
    Tdm &dm_;
    QString herd_;
};

// "Send Incalf Data": the InCalf file, mailed to the adviser or saved.
class TfrmInCalfExport : public QDialog {
    Q_OBJECT
public:
    TfrmInCalfExport(Tdm &dm, const QString &herdCode, QWidget *parent = nullptr);
    QCheckBox *ckbEMail = nullptr;
    QComboBox *cmbTo = nullptr;
    QRadioButton *rbHerdRecording = nullptr;
    QRadioButton *rbNotHerdRecording = nullptr;
    QPushButton *btnAddressBook = nullptr;
    QPushButton *btnSend = nullptr;
    void sendOrSave();
    std::function<void()> openAddressBook;

private:
    Tdm &dm_;
    QString herd_;
};

// "Send GMS Data Export": the GMS file of all, unmated or a group's cows.
class TfrmGMSExport : public QDialog {
    Q_OBJECT
public:
    TfrmGMSExport(Tdm &dm, const QString &herdCode, const QStringList &groups,
                  QWidget *parent = nullptr);
    QRadioButton *rbAll = nullptr;
    QRadioButton *rbUnmated = nullptr;
    QRadioButton *rbGroup = nullptr;
    QComboBox *cmbGroup = nullptr;
    void saveToDisk();
    void sendByMail();

private:
    Tdm &dm_;
    QString herd_;
};

// "Export Data": the corrective-mating files of one service, chosen by the title.
class TfrmCorrectiveMating : public QDialog {
    Q_OBJECT
public:
    TfrmCorrectiveMating(Tdm &dm, const QString &herdCode, const QString &title,
                         QWidget *parent = nullptr);
    QLabel *lblExplanation = nullptr;
    void saveToDisk();
    void sendByMail();

private:
    Tdm &dm_;
    QString herd_;
    exports::MatingService service_;
};

} // namespace qw

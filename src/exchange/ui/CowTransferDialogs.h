#pragma once

#include "exchange/cowtransfer/CowTransferExport.h"
#include "exchange/cowtransfer/CowTransferImport.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qw {

class Tdm;

// The four table boxes of one generation of animals.
struct TableBoxes {
    QCheckBox *chkEvents = nullptr;
    QCheckBox *chkLactations = nullptr;
    QCheckBox *chkTestDays = nullptr;
    QCheckBox *chkStud = nullptr;
    cowtransfer::TableOptions options() const;
};

// What the copy and the move share: the picture, the "Options" group (send by e-mail to an
// address-book entry) and "&Save"/"&Send" and "&Close". The cows are those of table List.
class TfrmCowTransfer : public QDialog {
    Q_OBJECT
public:
    TfrmCowTransfer(Tdm &data, cowtransfer::CowTransferExport::Mode mode, QString herdCode,
                    cowtransfer::Sender send, QWidget *parent = nullptr);
    ~TfrmCowTransfer() override;

    QCheckBox *chkSendByEMail = nullptr;
    QComboBox *cmbTo = nullptr;
    QPushButton *btnAddressBook = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;

    // Opens the address book; the drop-down is filled again afterwards.
    std::function<void()> openAddressBook;

    void SendToQuillowen();
    void FillRecipients();

protected:
    virtual void fillOptions(cowtransfer::CowTransferExport &) {}
    QVBoxLayout *body_ = nullptr;
    cowtransfer::CowTransferExport exporter_;

private:
    void mailToggled();
    Tdm &data_;
    QString herdCode_;
    cowtransfer::Sender send_;
};

// "Copy Cows To Another Quillowen".
class TfrmCowCopy : public TfrmCowTransfer {
    Q_OBJECT
public:
    TfrmCowCopy(Tdm &data, const QString &herdCode, cowtransfer::Sender send,
                QWidget *parent = nullptr);

    TableBoxes cows;
    QCheckBox *chkExportDams = nullptr;
    TableBoxes dams;
    QCheckBox *chkExportGrandDams = nullptr;
    TableBoxes grandDams;

protected:
    void fillOptions(cowtransfer::CowTransferExport &exporter) override;

private:
    TableBoxes addGroup(const QString &title, QCheckBox *levelBox);
};

// "Move Cows To Another Quillowen".
class TfrmCowMove : public TfrmCowTransfer {
    Q_OBJECT
public:
    TfrmCowMove(Tdm &data, const QString &herdCode, cowtransfer::Sender send,
                QWidget *parent = nullptr);
};

// "Import Cow Transfer".
class TfrmTransferIn : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTransferIn(Tdm &data, QWidget *parent = nullptr);
    ~TfrmTransferIn() override;

    std::array<QCheckBox *, 3> chkLevel{};
    std::array<TableBoxes, 3> tables{};
    QPushButton *btnSelect = nullptr;
    QPushButton *btnImport = nullptr;
    QPushButton *btnClose = nullptr;

    // "&Select Transfer File" with the file chosen (empty: cancelled).
    void SelectFile(const QString &zipPath);
    void TransferIn();

private:
    void showFound();
    void levelToggled(int level);
    cowtransfer::CowTransferImport importer_;
};

} // namespace qw

#pragma once

#include "exchange/exports/Registration.h"

#include <QDateTime>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace qw {

class DateEntry;
class LookupCombo;
class Tdm;

// The upload list: the rows about to go to the herd-test centre or the breed society, printed,
// then written and sent. tag() is 1 after a completed send.
class TfrmDataList : public QDialog {
    Q_OBJECT
public:
    TfrmDataList(Tdm &dm, const QString &herdCode, QWidget *parent = nullptr);
    void SetGridColumns(const QString &reportName, const QString &gridOrList);
    // Upload mode: table Upload, built at builtAt.
    void DisplayUpload(const QDateTime &builtAt);
    // e-Reg mode for the stud: table EReg, one ticked item per calf.
    void DisplayEReg(const exports::StudRow &stud, const QDateTime &builtAt);
    // The heading's text and its picture from the Settings folder.
    void setHeading(const QString &text, const QString &picture);
    void Print();
    void create();
    // The calves the farmer unticked.
    QList<exports::CalfKey> unticked() const;
    int tag() const { return tag_; }

    QLabel *lblTitle = nullptr;
    QLabel *lblTop = nullptr;
    QLabel *imgTop = nullptr; // the heading's picture
    QTableWidget *dbgList = nullptr;
    QTreeWidget *lvwList = nullptr;
    QPushButton *btnCreate = nullptr;
    QPushButton *btnPrint = nullptr;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool eRegMode() const { return windowTitle().endsWith(QLatin1String("e-Reg")); }
    Tdm &dm_;
    QString herd_;
    QDateTime builtAt_;
    exports::StudRow stud_;
    int tag_ = 0;
};

// The stud editor.
class TfrmAddEditStud : public QDialog {
    Q_OBJECT
public:
    TfrmAddEditStud(Tdm &dm, const exports::StudRow &stud, QWidget *parent = nullptr);
    // The stud as the boxes hold it, with the last registration date given.
    exports::StudRow stud(const QDate &eReg) const;
    // The stud's ID once saved (0 before).
    qint64 id() const { return id_; }
    void save();

    LookupCombo *cmbHerd = nullptr;
    QLineEdit *edtMemberId = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtStud = nullptr;
    QLineEdit *edtTattoo = nullptr;
    LookupCombo *cmbBreed = nullptr;
    DateEntry *dteEReg = nullptr;

private:
    Tdm &dm_;
    qint64 id_ = 0;
};

// "Quillowen e-Reg": the farm's studs and the registration of a stud's calves.
class TfrmERegOptions : public QDialog {
    Q_OBJECT
public:
    TfrmERegOptions(Tdm &dm, const QString &herdCode, QWidget *parent = nullptr);
    void reloadStuds(qint64 selectId = 0);
    void addStud();
    void editStud();
    void deleteStud();
    void registerCattle();
    int tag() const { return tag_; }

    QTableWidget *grdStuds = nullptr;

private:
    qint64 selectedId() const;
    Tdm &dm_;
    QString herd_;
    int tag_ = 0;
};

} // namespace qw

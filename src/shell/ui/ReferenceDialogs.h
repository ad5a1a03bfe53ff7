#pragma once

#include "core/SharedGlobals.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QLabel;
class QTableView;

namespace qw {

class DatasetModel;
class Tdm;
namespace db {
class Dataset;
}

// The list windows of the reference tables: the table in a grid with "&Add", "&Edit", "&Delete"
// and "&Close". The work behind each button is in shell/maintenance/ReferenceData.h.
class ReferenceListDialog : public QDialog {
    Q_OBJECT

public:
    struct Column {
        QString field, title;
    };
    ReferenceListDialog(Tdm &data, const QString &caption, const QString &heading,
                        const QString &sql, const QList<Column> &columns, QWidget *parent);
    ~ReferenceListDialog() override;

    QTableView *grid() const { return grid_; }
    db::Dataset &rows() const { return *rows_; }
    // The current row's field as text; empty without a row.
    QString current(const QString &field) const;
    // Reopens the list, standing on the row whose keyField is key when given.
    void reopen(const QString &keyField = {}, const QString &key = {});

protected:
    virtual void addRow() = 0;
    virtual void editRow() = 0;
    virtual void deleteRow() = 0;
    Tdm &data_;

private:
    std::unique_ptr<db::Dataset> rows_;
    DatasetModel *model_ = nullptr;
    QTableView *grid_ = nullptr;
};

class TfrmStaff final : public ReferenceListDialog {
    Q_OBJECT
public:
    explicit TfrmStaff(Tdm &data, QWidget *parent = nullptr);
    // Opens the add/edit dialog; adding when oldId is empty.
    void addEdit(const QString &oldId);

protected:
    void addRow() override { addEdit({}); }
    void editRow() override;
    void deleteRow() override;
};

class TfrmHerdMaintenance final : public ReferenceListDialog {
    Q_OBJECT
public:
    explicit TfrmHerdMaintenance(Tdm &data, QWidget *parent = nullptr);
    void addEdit(const QString &oldCode);
    // Ctrl+Shift+D: the current herd with its animals and all their records, after asking.
    void deleteWithAnimals();

protected:
    void addRow() override { addEdit({}); }
    void editRow() override;
    void deleteRow() override;
    void done(int result) override;
};

// The user status words and the vet-check reasons: one word per row.
class TfrmUserStatus final : public ReferenceListDialog {
    Q_OBJECT
public:
    explicit TfrmUserStatus(Tdm &data, QWidget *parent = nullptr);
    void addEdit(const QString &oldWord);

protected:
    void addRow() override { addEdit({}); }
    void editRow() override;
    void deleteRow() override;
    void done(int result) override;
};

class TfrmVetCheck final : public ReferenceListDialog {
    Q_OBJECT
public:
    explicit TfrmVetCheck(Tdm &data, QWidget *parent = nullptr);
    void addEdit(const QString &oldReason);

protected:
    void addRow() override { addEdit({}); }
    void editRow() override;
    void deleteRow() override;
};

// The colours each kind of event is shown in: a sample label per event number with its "Text"
// and "Background" buttons; "&Save" writes Settings\EventColours.Ini and the colour table.
class TfrmEventColour final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEventColour(QWidget *parent = nullptr);

    const std::array<EventColourPair, 11> &colours() const { return colours_; }
    QLabel *sample(int eventNumber) const { return samples_.at(std::size_t(eventNumber - 1)); }
    // Sets a colour as the colour dialog would (text or background of event n).
    void setColour(int eventNumber, bool background, const QColor &colour);
    bool save();

private:
    void showSample(int eventNumber);
    void choose(int eventNumber, bool background);

    std::array<EventColourPair, 11> colours_;
    std::array<QLabel *, 11> samples_{};
};

} // namespace qw

#pragma once

#include "events/diary/Diary.h"
#include "shell/ui/EditDialog.h"

#include <QDialog>
#include <functional>

class QComboBox;
namespace qw {
class DateEntry;
}
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qw {

class DatasetModel;
class DiaryTimeline;

// One diary line: add or edit by the form's caption ("Add Diary Entry" / "Edit Diary Entry").
// Accepted only after a good save.
class TfrmAddEditDiary : public EditDialog {
    Q_OBJECT
public:
    explicit TfrmAddEditDiary(DiaryEntryForm &form, QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    qw::DateEntry *deDate = nullptr;
    QLineEdit *edtNote = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    QWidget *firstBox() const override;

private:
    void save();
    DiaryEntryForm &form_;
};

// "Diary Search": the diary's lines holding a text, newest first. A click on one shows its day
// (showDay) and closes the search.
class TfrmDiarySearch : public QDialog {
    Q_OBJECT
public:
    TfrmDiarySearch(std::function<void(const QDate &)> showDay, QWidget *parent = nullptr);

    db::Dataset qSearch;
    QLineEdit *edtSearch = nullptr;
    QTableView *dbgSearch = nullptr;
    DatasetModel *model = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnClose = nullptr;

private:
    void searchChanged(const QString &text);
    std::function<void(const QDate &)> showDay_;
};

// The farm diary: the month strip, the selected day's lines and its picture.
class TfrmDiary : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDiary(QWidget *parent = nullptr);
    ~TfrmDiary() override;

    DiaryBook book;
    DiaryTimeline *tl = nullptr;
    QLabel *lblDate = nullptr;
    QTableView *dbgDiary = nullptr;
    DatasetModel *model = nullptr;
    QComboBox *cmbImage = nullptr;
    QPushButton *btnSetImage = nullptr;
    QPushButton *btnClearImage = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnMoveUp = nullptr;
    QPushButton *btnMoveDown = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnClose = nullptr;

    // Shows a day: the strip from 16 days before it, the day selected, its lines.
    void ShowDay(const QDate &day);
    // The selected day's date and lines.
    void Display();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void add();
    void edit();
    bool editLine(DiaryEntryForm &form);
};

} // namespace qw

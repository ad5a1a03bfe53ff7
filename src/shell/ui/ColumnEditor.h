#pragma once

#include "shell/maintenance/ColumnFiles.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QTableWidget;

namespace qw {

// Collects a new column's keys ("Add Column To Report"); Save refuses an empty required box with
// its message.
class TfrmAddColumn final : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAddColumn(QWidget *parent = nullptr);
    QString title() const;
    ColumnKeys keys() const;
    void setKeys(const ColumnKeys &keys);
    // The checks of Save; true when every required box is filled.
    bool check();

private:
    QLineEdit *title_ = nullptr;
    QList<QLineEdit *> boxes_; // Position, Name ... DataType
};

// The column editor: the report definitions of a folder (the data folder's Groups by default),
// one file's columns in a grid, and a pop-up menu on a data cell to edit a key, add or delete a
// column in this file or in every file of the folder.
class TfrmColumnEditor final : public QDialog {
    Q_OBJECT

public:
    explicit TfrmColumnEditor(QWidget *parent = nullptr);

    void FillFileList();
    void OpenFile(const QString &pathAndFile);
    void AddNew(bool all);
    // The pop-up menu's actions for a data cell.
    void editCell(int row, int column, bool all);
    void deleteRow(int row, bool all);
    void copyRow(int row);

    QString folder() const { return folder_; }
    void setFolder(const QString &folder);
    QListWidget *fileList() const { return files_; }
    QTableWidget *grid() const { return grid_; }
    QString selectedFile() const;

private:
    void SetColumnTitles();
    void popUp(int row, int column, const QPoint &at);
    void renumberGrid();

    QString folder_;
    QStringList fileNames_;
    QLineEdit *folderBox_ = nullptr;
    QListWidget *files_ = nullptr;
    QTableWidget *grid_ = nullptr;
};

} // namespace qw

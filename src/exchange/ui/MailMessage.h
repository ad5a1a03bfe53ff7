#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace qw {

// The message shown before an e-mail goes: the caller sets the title and the text, the user edits
// it and presses "&Send" (Tag 1) or "&Cancel" (Tag 0).
class TfrmMailMessage : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMailMessage(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setMessage(const QString &text);
    QString message() const;
    int Tag() const { return m_tag; }

private:
    QLabel *lblTitle = nullptr;
    QPlainTextEdit *memMessage = nullptr;
    int m_tag = 0;
};

} // namespace qw

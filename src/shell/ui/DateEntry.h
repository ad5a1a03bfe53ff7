#pragma once

#include <QDate>
#include <QLineEdit>

namespace qw {

// The program's date box: the farmer types a date day first, with or without separators
// ("20/07/24", "20/7/24", "200724", "20/07/2024"), or picks it from the calendar. A text that is
// no date is refused with a message when the box is left, and the focus stays in it; the date
// held does not change meanwhile. An empty box is no date (when it may be empty).
class DateEntry : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEntry(QWidget *parent = nullptr, bool mayBeEmpty = true);

    // The date held; null for an empty box.
    QDate date() const { return date_; }
    // Shows the date (null: empty) in the display format.
    void setDate(const QDate &date);
    // A Qt date format, "dd/MM/yy" unless set.
    void setDisplayFormat(const QString &format);
    // Takes what was typed: true when it is a date (or an empty box that may be empty). Otherwise
    // the farmer is told, the focus goes back into the box, and false.
    bool commit();

signals:
    // The date held changed, by typing, the calendar or setDate.
    void dateChanged(const QDate &date);

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void textTyped(const QString &text);
    void keep(const QDate &date);
    void showCalendar();

    QDate date_;
    QString format_ = QStringLiteral("dd/MM/yy");
    bool mayBeEmpty_ = true;
    bool refusing_ = false;
};

} // namespace qw

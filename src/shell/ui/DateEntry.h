#pragma once

#include <QDate>
#include <QLineEdit>
#include <optional>

namespace qw {

// The program's date box: the farmer types a date day first, with or without separators
// ("20/07/24", "20/7/24", "200724", "20/07/2024"), or picks it from the calendar. What is typed
// counts only once it is taken: when the box is left, on Enter, or when value() is asked. A text
// that is no date is then refused with a message and the focus goes back into the box.
//
// value() is the only way to the date: it takes what was typed first, so a save cannot run on the
// date the box held before the farmer typed over it, nor on a text that is no date.
class DateEntry : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEntry(QWidget *parent = nullptr, bool mayBeEmpty = true);

    // The date in the box, what was typed taken first. nullopt while the text is no date, or while
    // a box that needs a date is empty: the farmer has been told and the focus is back in the box.
    // An empty box that may be empty gives a null date.
    std::optional<QDate> value();
    // Shows the date (null: empty) in the display format.
    void setDate(const QDate &date);
    // Shows the date unless the box holds it already, so that a text being typed over it stays.
    void setDateIfChanged(const QDate &date);
    // A Qt date format, "dd/MM/yy" unless set.
    void setDisplayFormat(const QString &format);

signals:
    // The date held changed: a typed date taken, the calendar or setDate.
    void dateChanged(const QDate &date);

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Taken { Date, Empty, Refused };
    // Takes what was typed; a text that is no date is refused (told once per farmer's action).
    Taken take();
    void refuse(const QString &message);
    void keep(const QDate &date);
    void showCalendar();

    QDate date_;
    QString format_ = QStringLiteral("dd/MM/yy");
    bool mayBeEmpty_ = true;
    bool refusing_ = false;
    // The text refused during the current turn of the event loop: leaving the box by a click on
    // Save and the save asking for the date are one action, told once.
    QString refusedText_;
    bool refusedThisTurn_ = false;
};

} // namespace qw

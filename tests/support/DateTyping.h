#pragma once

// Typing a date into a date box key by key and saving, the three ways a farmer saves: a click on
// Save, Enter in the box and then Alt+S, or Alt+S with the focus still in the box. Each page or
// dialog with a date box runs the same texts through it (DateSaveCases) and checks what was saved.

#include "core/DateSerial.h"
#include "shell/ui/DateEntry.h"
#include "support/RecordingPrompter.h"
#include "support/WhenShown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace qw::test {

enum class SaveBy { Mouse, Enter, AltS };

// Runs the farmer's work in the modal dialog once it is shown and active; a dialog the work left
// open (a refusal) is closed with Cancel.
inline void inDialog(QDialog &dialog, const std::function<void()> &work)
{
    whenShown(&dialog, [&dialog, work] {
        dialog.activateWindow();
        if (QTest::qWaitForWindowActive(&dialog))
            work();
        if (dialog.isVisible())
            dialog.reject();
    });
}

inline const char *saveByName(SaveBy by)
{
    switch (by) {
    case SaveBy::Mouse: return "a click on Save";
    case SaveBy::Enter: return "Enter, then Alt+S";
    case SaveBy::AltS: return "Alt+S in the box";
    }
    return "";
}

inline constexpr SaveBy AllSaves[] = {SaveBy::Mouse, SaveBy::Enter, SaveBy::AltS};

// The farmer goes into the box, types text over what it shows (an empty text: Delete) and saves.
// The window must be active for Alt+S.
inline void typeDateAndSave(DateEntry *box, QAbstractButton *save, const QString &text, SaveBy by,
                            Qt::Key accessKey = Qt::Key_S)
{
    box->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
    // A button's access key presses it for a moment (animateClick): the save runs when it is let
    // go.
    const auto accessKeyPressed = [save, accessKey](QWidget *focused) {
        QTest::keyClick(focused, accessKey, Qt::AltModifier);
        QElapsedTimer pressed;
        pressed.start();
        while (save->isDown() && pressed.elapsed() < 2000)
            QTest::qWait(5);
    };
    switch (by) {
    case SaveBy::Mouse: QTest::mouseClick(save, Qt::LeftButton); break;
    case SaveBy::Enter:
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
        // Enter may have saved already (a dialog's default button); then there is nothing left.
        if (QWidget *focused = QApplication::focusWidget(); focused && save->isVisible())
            accessKeyPressed(focused);
        break;
    case SaveBy::AltS: accessKeyPressed(box); break;
    }
    QApplication::processEvents();
}

inline QString notADate(const QString &typed)
{
    return QStringLiteral(
               "'%1' is not a valid date.\r\rPlease type the day, month and year, as in 20/07/24.")
        .arg(typed);
}

// A text typed into a date box and what a save must make of it: the date saved, or a refusal
// with the message the farmer is shown.
struct DateSaveCase {
    QString typed;
    std::optional<QDate> saved;
    QString refusal;
};

// The texts every date box is tried with: a date over another one shown, a day that does not
// exist, a date not finished; and an emptied box, which each caller says what becomes of.
inline std::vector<DateSaveCase> DateSaveCases(const DateSaveCase &emptied)
{
    return {{QStringLiteral("01/06/24"), QDate(2024, 6, 1), {}},
            {QStringLiteral("31/02/24"), std::nullopt, notADate(QStringLiteral("31/02/24"))},
            {QStringLiteral("01/06/2"), std::nullopt, notADate(QStringLiteral("01/06/2"))},
            emptied};
}

// A date read back from the database: nullopt when nothing was saved (no row, no date).
inline std::optional<QDate> savedDate(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return variantToDateTime(value).date();
}

// Runs every case, saved every way, through save (which opens the page or dialog, types and
// saves, and gives back the date saved, nullopt for none) and checks the outcome: the typed date
// saved without a word, or nothing saved and only the refusal shown. Questions are answered Yes.
// ways: the ways of saving the page or dialog offers (all three unless given).
inline void
expectDateSaves(const char *what, const DateSaveCase &emptied,
                const std::function<std::optional<QDate>(const QString &, SaveBy)> &save,
                const std::vector<SaveBy> &ways = {std::begin(AllSaves), std::end(AllSaves)})
{
    for (const DateSaveCase &c : DateSaveCases(emptied)) {
        for (SaveBy by : ways) {
            RecordingPrompter prompts(Prompter::Answer::Yes);
            const std::optional<QDate> saved = save(c.typed, by);
            const std::string where =
                std::string(what) + ": '" + c.typed.toStdString() + "' saved by " + saveByName(by)
                + "; shown: " + prompts.shown.join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(saved, c.saved) << where;
            if (c.saved) {
                EXPECT_TRUE(prompts.shown.isEmpty()) << where;
            } else {
                EXPECT_FALSE(prompts.shown.isEmpty()) << where;
                for (const QString &shown : std::as_const(prompts.shown))
                    EXPECT_EQ(shown, c.refusal) << where;
            }
        }
    }
}

} // namespace qw::test

/*
 * Puts the program's messages and questions to the user through modal Qt dialogs. Message boxes
 * all go through showBox, which returns the button pressed; the question methods turn that button
 * into an Answer, and turn the starting answer into the default button on the way in. Text input
 * and the file dialogs bypass showBox, so each holds its own cursor guard. Opening and saving take
 * their start from DialogFolders and report the chosen path back to it.
 */
#include "platform/ui/QtPrompter.h"

#include "platform/DialogFolders.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace qw {
namespace {

// Asked afresh for each dialog, so a box opened from another dialog lies over that one. It is null
// when no window of the program is active, and the dialog then has no parent.
QWidget *parentWindow()
{
    return QApplication::activeWindow();
}

// A message box shown with the normal cursor even while a long job shows the hourglass.
class NormalCursor {
public:
    // Qt stacks override cursors: the arrow goes on top of the hourglass, and the destructor takes
    // it off to uncover the hourglass again. The flag keeps the two paired, so nothing is popped
    // when nothing was pushed.
    NormalCursor() : active_(QGuiApplication::overrideCursor() != nullptr)
    {
        if (active_)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursor()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool active_;
};

QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString &text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton)
{
    // Needs a name: an unnamed temporary would end with this statement and bring the hourglass
    // back before the box opens.
    NormalCursor cursor;
    QMessageBox box(icon, applicationTitle(), displayText(text), buttons, parentWindow());
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

// Any button not listed becomes Cancel, so a question that offers no Cancel must deal with other
// results before or instead of calling this.
Prompter::Answer toAnswer(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes: return Prompter::Answer::Yes;
    case QMessageBox::No: return Prompter::Answer::No;
    case QMessageBox::NoToAll: return Prompter::Answer::NoToAll;
    case QMessageBox::Ok: return Prompter::Answer::Ok;
    default: return Prompter::Answer::Cancel;
    }
}

QMessageBox::StandardButton toButton(Prompter::Answer answer)
{
    switch (answer) {
    case Prompter::Answer::Yes: return QMessageBox::Yes;
    case Prompter::Answer::No: return QMessageBox::No;
    case Prompter::Answer::NoToAll: return QMessageBox::NoToAll;
    case Prompter::Answer::Ok: return QMessageBox::Ok;
    case Prompter::Answer::Cancel: break;
    }
    // Reached by Cancel through its break. The switch has no default label, which lets a compiler
    // warn when a new Answer is not handled.
    return QMessageBox::Cancel;
}

} // namespace

QString applicationTitle()
{
    // Qt falls back to the application name when no display name is set, so the literal serves
    // only when both are empty.
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Quillowen") : name;
}

void QtPrompter::information(const QString &text)
{
    showBox(QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompter::warning(const QString &text)
{
    showBox(QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompter::error(const QString &text)
{
    showBox(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

Prompter::Answer QtPrompter::yesNo(Risk risk, const QString &text)
{
    // The starting answer must be one of the buttons passed here; the box cannot preselect a
    // button it does not have.
    const auto b = showBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                           toButton(startingAnswer(risk, Answer::No)));
    // Closing the box with Esc or its close button answers No.
    return b == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Prompter::Answer QtPrompter::yesCancel(Risk risk, const QString &text)
{
    const auto b = showBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::Cancel,
                           toButton(startingAnswer(risk, Answer::Cancel)));
    return b == QMessageBox::Yes ? Answer::Yes : Answer::Cancel;
}

Prompter::Answer QtPrompter::yesNoCancel(Risk risk, const QString &text)
{
    // All three buttons have an Answer of their own, so the result is mapped directly; Esc presses
    // Cancel.
    return toAnswer(showBox(QMessageBox::Question, text,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                            toButton(startingAnswer(risk, Answer::Cancel))));
}

Prompter::Answer QtPrompter::yesNoNoToAll(Risk risk, const QString &text)
{
    const auto b = showBox(QMessageBox::Question, text,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll,
                           toButton(startingAnswer(risk, Answer::No)));
    // toAnswer alone would turn an unexpected result into Cancel, which this question does not
    // offer; here it becomes No, for this one item only.
    return b == QMessageBox::Yes || b == QMessageBox::NoToAll ? toAnswer(b) : Answer::No;
}

std::optional<QString> QtPrompter::inputText(const QString &caption, const QString &prompt,
                                             const QString &defaultValue)
{
    NormalCursor cursor;
    bool ok = false;
    const QString text = QInputDialog::getText(parentWindow(), caption, displayText(prompt),
                                               QLineEdit::Normal, defaultValue, &ok);
    // OK on an empty box returns an empty string, and only cancelling returns nullopt, so callers
    // must test for a value rather than for emptiness.
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtPrompter::openFile(const QString &caption, const QString &folder, const QString &filter)
{
    NormalCursor cursor;
    // The filter given to startPath is also given to remember, tying the folder to that kind of
    // file. A cancelled dialog gives an empty path, which callers must expect.
    const QString chosen = QFileDialog::getOpenFileName(
        parentWindow(), caption, DialogFolders::startPath(filter, folder), filter);
    DialogFolders::remember(filter, chosen);
    return chosen;
}

QString QtPrompter::saveFile(const QString &caption, const QString &suggestedPath,
                             const QString &filter)
{
    NormalCursor cursor;
    // Qt's save dialog itself asks before an existing file is chosen, so the path returned may
    // name a file that is already there.
    const QString chosen = QFileDialog::getSaveFileName(
        parentWindow(), caption, DialogFolders::startPath(filter, suggestedPath), filter);
    DialogFolders::remember(filter, chosen);
    return chosen;
}

QString QtPrompter::chooseFolder(const QString &caption, const QString &folder)
{
    NormalCursor cursor;
    return QFileDialog::getExistingDirectory(parentWindow(), caption, folder);
}

} // namespace qw

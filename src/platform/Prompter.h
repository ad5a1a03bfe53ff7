#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qw {

// What a question's Yes does, said by every caller so that none can forget it. A question whose
// Yes deletes or overwrites records or files (a cow, a bull, a drug's purchases, the farm itself),
// or records an event without what it brought (a calving without its live calf), is Destructive:
// its box starts on the answer that changes nothing, so that a stray Enter keeps the records. A question whose Yes only goes on with a harmless step is Harmless and starts on Yes.
enum class Risk { Harmless, Destructive };

// Every message box, question, input box and file or folder dialog of the program goes through
// the installed Prompter, so that the logic behind a window runs (and is tested) without one.
// Texts are passed as the program words them; "\r" in a message stands for a line break.
class Prompter {
public:
    enum class Answer { Ok, Yes, No, Cancel, NoToAll };

    virtual ~Prompter() = default;

    virtual void information(const QString &text) = 0;
    virtual void warning(const QString &text) = 0;
    virtual void error(const QString &text) = 0;

    // The answer a question starts on (what Enter gives): Yes, unless its Yes is destructive;
    // then safe, the answer of the box that changes nothing (No or Cancel).
    static Answer startingAnswer(Risk risk, Answer safe)
    {
        return risk == Risk::Destructive ? safe : Answer::Yes;
    }

    // Yes or No.
    virtual Answer yesNo(Risk risk, const QString &text) = 0;
    // Yes or Cancel, for a warning that goes on only when the farmer says so. A prompter without a
    // box of its own for it answers through yesNo, No standing for Cancel.
    virtual Answer yesCancel(Risk risk, const QString &text)
    {
        return yesNo(risk, text) == Answer::Yes ? Answer::Yes : Answer::Cancel;
    }
    // Yes, No or Cancel; a destructive one starts on Cancel.
    virtual Answer yesNoCancel(Risk risk, const QString &text) = 0;
    // Yes, No or No to All; a destructive one starts on No.
    virtual Answer yesNoNoToAll(Risk risk, const QString &text) = 0;

    // An input box: nullopt when the user cancels.
    virtual std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                             const QString &defaultValue) = 0;

    // File and folder dialogs: an empty string when the user cancels. filter uses Qt's
    // "Description (*.ext)" form, several joined by ";;".
    virtual QString openFile(const QString &caption, const QString &folder,
                             const QString &filter) = 0;
    virtual QString saveFile(const QString &caption, const QString &suggestedPath,
                             const QString &filter) = 0;
    virtual QString chooseFolder(const QString &caption, const QString &folder) = 0;
};

// The prompter the program asks through. Until one is installed, a prompter that answers every
// question with its safe default (No, Cancel, nothing chosen) and shows nothing is used.
Prompter &prompter();
// Installs p (not owned); nullptr restores the silent default.
void setPrompter(Prompter *p);

// Turns the "\r" line breaks of the program's messages into real line breaks for display.
QString displayText(const QString &message);

} // namespace qw

#pragma once

#include "platform/Prompter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qw::test {

// A Prompter that plays a script: the test queues, in order, every message it expects the code
// to show (the exact text) with the answer to give. A message that was not expected, or that
// differs from the next expectation in kind or text, fails the test with both texts; whatever is
// left unshown when the prompter is destroyed (or verify() is called) fails the test too.
// Every question is also held against the list of destructive questions (DestructiveQuestions.h):
// one asked with another risk than the list gives fails the test.
// Constructing one installs it; destroying it puts back the prompter that was installed before.
//
//     ScriptedPrompter prompts;
//     prompts.expectYesNoCancel("Would you like to backup Quillowen now?", Prompter::Answer::No);
class ScriptedPrompter final : public Prompter {
public:
    enum class Kind {
        Information,
        Warning,
        Error,
        YesNo,
        YesNoCancel,
        YesNoNoToAll,
        Input,
        OpenFile,
        SaveFile,
        ChooseFolder
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;
    ScriptedPrompter(const ScriptedPrompter &) = delete;
    ScriptedPrompter &operator=(const ScriptedPrompter &) = delete;

    ScriptedPrompter &expectInformation(const QString &text);
    ScriptedPrompter &expectWarning(const QString &text);
    ScriptedPrompter &expectError(const QString &text);
    ScriptedPrompter &expectYesNo(const QString &text, Answer answer);
    ScriptedPrompter &expectYesNoCancel(const QString &text, Answer answer);
    ScriptedPrompter &expectYesNoNoToAll(const QString &text, Answer answer);
    // An input box with the given prompt; nullopt answers Cancel.
    ScriptedPrompter &expectInput(const QString &prompt, std::optional<QString> answer);
    // The farmer presses Enter on a question of the given kind (YesNo also stands for a Yes/Cancel
    // one): it gets the answer its box starts on for the risk the code gave it.
    ScriptedPrompter &expectEnter(Kind kind, const QString &text);
    // File and folder dialogs with the given caption; an empty answer is Cancel.
    ScriptedPrompter &expectOpenFile(const QString &caption, const QString &answer);
    ScriptedPrompter &expectSaveFile(const QString &caption, const QString &answer);
    ScriptedPrompter &expectChooseFolder(const QString &caption, const QString &answer);

    // Fails the test for every expectation not met yet, then forgets them.
    void verify();
    bool allShown() const { return script_.isEmpty(); }
    // Every text shown so far, in order (messages, prompts and dialog captions).
    const QStringList &shown() const { return shown_; }
    // The risk the code gave the question of that text when it last asked it; nullopt if it did
    // not ask it.
    std::optional<Risk> riskOf(const QString &text) const;
    // For a test of the prompter itself, whose questions are not the program's.
    void skipRiskCheck() { checkRisks_ = false; }

    void information(const QString &text) override;
    void warning(const QString &text) override;
    void error(const QString &text) override;
    Answer yesNo(Risk risk, const QString &text) override;
    Answer yesNoCancel(Risk risk, const QString &text) override;
    Answer yesNoNoToAll(Risk risk, const QString &text) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                     const QString &defaultValue) override;
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &suggestedPath,
                     const QString &filter) override;
    QString chooseFolder(const QString &caption, const QString &folder) override;

private:
    struct Step {
        Kind kind;
        QString text;
        Answer answer = Answer::Ok;
        std::optional<QString> reply;
        bool enter = false;
    };
    ScriptedPrompter &push(Kind kind, const QString &text, Answer answer,
                           std::optional<QString> reply = std::nullopt);
    // Takes the next step, checking it against what the code showed; nullopt when none was due.
    std::optional<Step> take(Kind kind, const QString &text);
    // Takes the next step for a question, noting its risk; safe is the box's answer that changes
    // nothing, given when no step was due.
    Answer ask(Kind kind, Risk risk, const QString &text, Answer safe);

    QList<Step> script_;
    QStringList shown_;
    QHash<QString, Risk> risks_;
    bool checkRisks_ = true;
    Prompter *previous_;
};

} // namespace qw::test

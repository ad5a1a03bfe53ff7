#pragma once

#include "platform/Prompter.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qw::test {

// A Prompter for messages whose exact text a test cannot know beforehand (a system error
// message inside it): it keeps every text shown, answers every question with one answer and
// every file dialog with one name. Constructing one installs it; destroying it puts back the
// prompter installed before.
class RecordingPrompter final : public Prompter {
public:
    explicit RecordingPrompter(Answer answer = Answer::No, QString fileName = {})
        : answer_(answer),
          fileName_(std::move(fileName)),
          previous_(&prompter())
    {
        setPrompter(this);
    }
    ~RecordingPrompter() override { setPrompter(previous_); }
    RecordingPrompter(const RecordingPrompter &) = delete;
    RecordingPrompter &operator=(const RecordingPrompter &) = delete;

    void information(const QString &text) override { show(text); }
    void warning(const QString &text) override { show(text); }
    void error(const QString &text) override { show(text); }
    Answer yesNo(Risk, const QString &text) override { return ask(text); }
    Answer yesNoCancel(Risk, const QString &text) override { return ask(text); }
    Answer yesNoNoToAll(Risk, const QString &text) override { return ask(text); }
    std::optional<QString> inputText(const QString &, const QString &prompt,
                                     const QString &) override
    {
        show(prompt);
        return std::nullopt;
    }
    QString openFile(const QString &caption, const QString &, const QString &) override
    {
        return file(caption);
    }
    QString saveFile(const QString &caption, const QString &, const QString &) override
    {
        return file(caption);
    }
    QString chooseFolder(const QString &caption, const QString &) override { return file(caption); }

    QStringList shown;
    // Called with each text as it is shown, to look at the program's state at that moment.
    std::function<void(const QString &text)> onShow;

private:
    void show(const QString &text)
    {
        shown << text;
        if (onShow)
            onShow(text);
    }
    Answer ask(const QString &text)
    {
        show(text);
        return answer_;
    }
    QString file(const QString &caption)
    {
        show(caption);
        return fileName_;
    }
    Answer answer_;
    QString fileName_;
    Prompter *previous_;
};

} // namespace qw::test

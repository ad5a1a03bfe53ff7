/*
 * Plays the test's queued expectations against the prompts the running code raises. The expect
 * calls append steps to script_ through push, and each prompt callback removes the front step
 * through take, which compares kind and text and reports any difference as a test failure.
 * Questions go through ask first, which notes and checks their risk before taking a step. A failed
 * check doesn't stop the run: the code under test still gets an answer, so one test can report
 * several differences.
 */
#include "support/ScriptedPrompter.h"

#include "support/DestructiveQuestions.h"

#include <gtest/gtest.h>

namespace qw::test {
namespace {

const char *kindName(ScriptedPrompter::Kind kind)
{
    switch (kind) {
    case ScriptedPrompter::Kind::Information: return "information";
    case ScriptedPrompter::Kind::Warning: return "warning";
    case ScriptedPrompter::Kind::Error: return "error";
    case ScriptedPrompter::Kind::YesNo: return "Yes/No question";
    case ScriptedPrompter::Kind::YesNoCancel: return "Yes/No/Cancel question";
    case ScriptedPrompter::Kind::YesNoNoToAll: return "Yes/No/No to All question";
    case ScriptedPrompter::Kind::Input: return "input box";
    case ScriptedPrompter::Kind::OpenFile: return "open-file dialog";
    case ScriptedPrompter::Kind::SaveFile: return "save-file dialog";
    case ScriptedPrompter::Kind::ChooseFolder: return "folder dialog";
    }
    return "?";
}

// Shows "\r" as it is meant, so a failure reads like the message box would.
std::string readable(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return t.toStdString();
}

} // namespace

// The current prompter is read in the initializer, before setPrompter replaces it with this one.
ScriptedPrompter::ScriptedPrompter() : previous_(&prompter())
{
    setPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    verify();
    // Prompters that overlap must be destroyed in the reverse order of their construction, or this
    // puts back one that is already gone.
    setPrompter(previous_);
}

ScriptedPrompter &ScriptedPrompter::push(Kind kind, const QString &text, Answer answer,
                                         std::optional<QString> reply)
{
    script_.append({kind, text, answer, std::move(reply)});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expectInformation(const QString &text)
{
    // A message box returns nothing to its caller, so Ok here only fills the field.
    return push(Kind::Information, text, Answer::Ok);
}
ScriptedPrompter &ScriptedPrompter::expectWarning(const QString &text)
{
    return push(Kind::Warning, text, Answer::Ok);
}
ScriptedPrompter &ScriptedPrompter::expectError(const QString &text)
{
    return push(Kind::Error, text, Answer::Ok);
}
ScriptedPrompter &ScriptedPrompter::expectYesNo(const QString &text, Answer answer)
{
    return push(Kind::YesNo, text, answer);
}
ScriptedPrompter &ScriptedPrompter::expectYesNoCancel(const QString &text, Answer answer)
{
    return push(Kind::YesNoCancel, text, answer);
}
ScriptedPrompter &ScriptedPrompter::expectYesNoNoToAll(const QString &text, Answer answer)
{
    return push(Kind::YesNoNoToAll, text, answer);
}
ScriptedPrompter &ScriptedPrompter::expectEnter(Kind kind, const QString &text)
{
    push(kind, text, Answer::Ok);
    // push has just appended the step, so last() is this one. Its Ok is never returned by ask,
    // which works out the answer when enter is set.
    script_.last().enter = true;
    return *this;
}
ScriptedPrompter &ScriptedPrompter::expectInput(const QString &prompt,
                                                std::optional<QString> answer)
{
    return push(Kind::Input, prompt, Answer::Ok, std::move(answer));
}
ScriptedPrompter &ScriptedPrompter::expectOpenFile(const QString &caption, const QString &answer)
{
    return push(Kind::OpenFile, caption, Answer::Ok, answer);
}
ScriptedPrompter &ScriptedPrompter::expectSaveFile(const QString &caption, const QString &answer)
{
    return push(Kind::SaveFile, caption, Answer::Ok, answer);
}
ScriptedPrompter &ScriptedPrompter::expectChooseFolder(const QString &caption,
                                                       const QString &answer)
{
    return push(Kind::ChooseFolder, caption, Answer::Ok, answer);
}

void ScriptedPrompter::verify()
{
    for (const Step &step : std::as_const(script_))
        ADD_FAILURE() << "expected " << kindName(step.kind) << " was never shown: \""
                      << readable(step.text) << "\"";
    // Emptying the script keeps the destructor from reporting the same steps again after an
    // explicit verify().
    script_.clear();
}

std::optional<ScriptedPrompter::Step> ScriptedPrompter::take(Kind kind, const QString &text)
{
    // The text is recorded before any check, so shown() also lists prompts that were unexpected or
    // didn't match.
    shown_.append(text);
    if (script_.isEmpty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << ": \"" << readable(text) << "\"";
        return std::nullopt;
    }
    // The step is used up even when it doesn't match, and its answer is still given. With A and B
    // queued, showing X and then B gives one failure, for X against A, and B then matches.
    Step step = script_.takeFirst();
    if (step.kind != kind || step.text != text)
        ADD_FAILURE() << "expected " << kindName(step.kind) << ": \"" << readable(step.text)
                      << "\"\n     but got " << kindName(kind) << ": \"" << readable(text) << "\"";
    return step;
}

void ScriptedPrompter::information(const QString &text)
{
    take(Kind::Information, text);
}
void ScriptedPrompter::warning(const QString &text)
{
    take(Kind::Warning, text);
}
void ScriptedPrompter::error(const QString &text)
{
    take(Kind::Error, text);
}

std::optional<Risk> ScriptedPrompter::riskOf(const QString &text) const
{
    const auto found = risks_.constFind(text);
    return found == risks_.cend() ? std::nullopt : std::optional<Risk>(*found);
}

Prompter::Answer ScriptedPrompter::ask(Kind kind, Risk risk, const QString &text, Answer safe)
{
    // This happens before take, so riskOf also knows unexpected questions. Asking the same text
    // again replaces the earlier risk.
    risks_.insert(text, risk);
    if (checkRisks_ && risk != expectedRisk(text))
        ADD_FAILURE() << (risk == Risk::Destructive
                              ? "asked as destructive but missing from the destructive questions "
                                "(tests/support/DestructiveQuestions.cpp): \""
                              : "asked as harmless, so its box starts on Yes, but its Yes deletes "
                                "or overwrites: \"")
                      << readable(text) << "\"";
    const auto step = take(kind, text);
    if (!step)
        return safe;
    // For Enter the answer follows from the risk the code passed, not from the one in the list, so
    // a wrong risk also shows in what the code does next.
    return step->enter ? startingAnswer(risk, safe) : step->answer;
}

Prompter::Answer ScriptedPrompter::yesNo(Risk risk, const QString &text)
{
    return ask(Kind::YesNo, risk, text, Answer::No);
}

Prompter::Answer ScriptedPrompter::yesNoCancel(Risk risk, const QString &text)
{
    return ask(Kind::YesNoCancel, risk, text, Answer::Cancel);
}

Prompter::Answer ScriptedPrompter::yesNoNoToAll(Risk risk, const QString &text)
{
    return ask(Kind::YesNoNoToAll, risk, text, Answer::No);
}

std::optional<QString> ScriptedPrompter::inputText(const QString &, const QString &prompt,
                                                   const QString &)
{
    const auto step = take(Kind::Input, prompt);
    // The caller sees nullopt both for a scripted Cancel and for a prompt with no step left.
    return step ? step->reply : std::nullopt;
}

QString ScriptedPrompter::openFile(const QString &caption, const QString &, const QString &)
{
    const auto step = take(Kind::OpenFile, caption);
    // A mismatched step, such as a queued warning, has no reply, and value_or then turns it into
    // an empty name, which is Cancel.
    return step ? step->reply.value_or(QString()) : QString();
}

QString ScriptedPrompter::saveFile(const QString &caption, const QString &, const QString &)
{
    const auto step = take(Kind::SaveFile, caption);
    return step ? step->reply.value_or(QString()) : QString();
}

QString ScriptedPrompter::chooseFolder(const QString &caption, const QString &)
{
    const auto step = take(Kind::ChooseFolder, caption);
    return step ? step->reply.value_or(QString()) : QString();
}

} // namespace qw::test

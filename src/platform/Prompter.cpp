/*
 * Gives callers one process-wide prompter: the object last passed to setPrompter, or the built-in
 * silent one while that pointer is null. The installed object must outlive its use here, as only
 * its address is kept.
 */
#include "platform/Prompter.h"

namespace qw {
namespace {

class SilentPrompter final : public Prompter {
public:
    void information(const QString &) override {}
    void warning(const QString &) override {}
    void error(const QString &) override {}
    // The inherited yesCancel calls this and so answers Cancel.
    Answer yesNo(Risk, const QString &) override { return Answer::No; }
    Answer yesNoCancel(Risk, const QString &) override { return Answer::Cancel; }
    Answer yesNoNoToAll(Risk, const QString &) override { return Answer::No; }
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
};

SilentPrompter silentPrompter;
Prompter *installed = nullptr;

} // namespace

Prompter &prompter()
{
    return installed ? *installed : silentPrompter;
}

void setPrompter(Prompter *p)
{
    installed = p;
}

QString displayText(const QString &message)
{
    QString text = message;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Must follow the pair replacement, or "\r\n" would become two breaks; "a\r\nb\rc" gives
    // "a\nb\nc".
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace qw

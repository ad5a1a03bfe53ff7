#pragma once

#include "platform/Prompter.h"

class QWidget;

namespace qw {

// The prompter of the running program: Qt message boxes, input boxes and file dialogs, titled
// with the application's name, over the active window. File dialogs start where DialogFolders
// says (the folder last used for that kind of file, never the program's own folders).
class QtPrompter final : public Prompter {
public:
    void information(const QString &text) override;
    void warning(const QString &text) override;
    void error(const QString &text) override;
    Answer yesNo(Risk risk, const QString &text) override;
    Answer yesCancel(Risk risk, const QString &text) override;
    Answer yesNoCancel(Risk risk, const QString &text) override;
    Answer yesNoNoToAll(Risk risk, const QString &text) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                     const QString &defaultValue) override;
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &suggestedPath,
                     const QString &filter) override;
    QString chooseFolder(const QString &caption, const QString &folder) override;
};

// The title every message box carries: the application's display name ("Quillowen").
QString applicationTitle();

} // namespace qw

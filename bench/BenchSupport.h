#pragma once

// Pieces the benchmarks share: a prompter that answers every question "No" and only prints
// errors, and a copy of a flat folder (the shipped Settings or Defs, a farm's Data).

#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <optional>

namespace qw::bench {

class QuietPrompter : public Prompter {
public:
    void information(const QString &) override {}
    void warning(const QString &) override {}
    void error(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    Answer yesNo(Risk, const QString &) override { return Answer::No; }
    Answer yesNoCancel(Risk, const QString &) override { return Answer::No; }
    Answer yesNoNoToAll(Risk, const QString &) override { return Answer::NoToAll; }
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override { return {}; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
};

inline void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

} // namespace qw::bench

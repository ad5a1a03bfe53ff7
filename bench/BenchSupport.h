#pragma once

// Pieces the benchmarks share: a prompter that answers every question "No" and only prints
// errors, a copy of a flat folder (the shipped Settings or Defs, a farm's Data), the shipped
// files found from the benchmark's own place, and a main that reports what went wrong.

#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <exception>
#include <functional>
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
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
};

// A fresh copy of a benchmark farm's database as the database of the data folder `data`, which
// becomes the program's data folder, so a benchmark may change the farm; the path of the copy.
inline QString useFarmCopy(const QString &farmFolder, const QString &data)
{
    const QString copy = data + QStringLiteral("/Data/Master.db");
    QDir().mkpath(data + QStringLiteral("/Data"));
    QFile::remove(copy);
    if (!QFile::copy(QDir(farmFolder).filePath(QStringLiteral("Data/Master.db")), copy))
        throw InOutError(QStringLiteral("cannot copy the farm of %1").arg(farmFolder));
    DataPath = data;
    return copy;
}

inline void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

// The program folder the build lays out beside the benchmarks (build/bin), found from the running
// program's own file, so that a benchmark runs from any folder. It holds the shipped Settings,
// Defs and Queries, and under NewData the Reports and Groups a new data folder starts with.
inline QString builtProgramFolder()
{
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QDir::cleanPath(QFileInfo(self).absolutePath() + QStringLiteral("/../bin"));
}

// One of the shipped folders of the built program folder: "Settings", "Defs", "Queries",
// "Reports" or "Groups".
inline QString shippedFolder(const QString &name)
{
    const bool newData = name == QLatin1String("Reports") || name == QLatin1String("Groups");
    return builtProgramFolder() + (newData ? QStringLiteral("/NewData/") : QStringLiteral("/"))
           + name;
}

// Runs a benchmark's work: what it raises is reported under the benchmark's name and ends the
// program with a failure (status 1), where it would otherwise abort without a word of why. A
// benchmark needs no screen: its windows are drawn offscreen unless a platform is chosen.
inline int reportFailures(const char *argv0, const std::function<int()> &work)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray name = QFileInfo(QString::fromLocal8Bit(argv0)).fileName().toLocal8Bit();
    try {
        return work();
    } catch (const std::exception &e) {
        // The program's own errors and the archive kit's carry their message as what() too.
        std::fprintf(stderr, "%s: failed: %s\n", name.constData(), e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: failed with an unknown exception\n", name.constData());
    }
    std::fflush(stdout);
    return 1;
}

} // namespace qw::bench

#pragma once

#include "DifFixture.h"

#include "exchange/imports/CsvImports.h"
#include "platform/Progress.h"
#include "platform/TextCodec.h"
#include "support/RecordingPrompter.h"

#include <QFile>
#include <QFileInfo>

namespace qw::test {

// A farm with herd "1234567" and cows ready for the CSV imports, the farmer's files written as a
// spreadsheet saves them (Windows-1252, CR LF, day/month/year), and the messages shown.
class CsvImportFixture : public DifFixture {
public:
    // The sample herd: cows 1 to 7 of herd "1234567", bulls AIBULL (AI) and FARMBULL (natural).
    CsvImportFixture() : sample(farm.addSample()) {}

    // Writes a file of the import folder and returns its path.
    QString writeCsv(const QString &name, const QStringList &lines)
    {
        const QString path = programPath(QStringLiteral("Import/") + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }
    QString importPath(const QString &name)
    {
        return programPath(QStringLiteral("Import/") + name);
    }
    ImportContext context()
    {
        return ImportContext{dm, prompts, progress, QStringLiteral("1234567"),
                             [this] { ++resets; }};
    }
    QString lastMessage() const
    {
        return prompts.shown.isEmpty() ? QString() : prompts.shown.last();
    }
    QVariant scalar(const QString &sql) const { return farm.scalar(sql); }
    static QString ending(const QString &copy, const QString &file)
    {
        return QStringLiteral("Your original file has been backed up to : \r") + copy
               + QStringLiteral("\r\rPlease see comments in file : ") + file
               + QStringLiteral("\rCorrect any issues and re-import");
    }
    // The comments column of the rewritten file, one per data row.
    QStringList comments(const QString &name)
    {
        QStringList result;
        const QStringList lines = readLines(importPath(name));
        for (int i = 1; i < lines.size(); ++i)
            result << lines[i].section(QLatin1Char(','), -1).remove(QLatin1Char('"'));
        return result;
    }

    SmallFarm::Sample sample;
    RecordingPrompter prompts;
    SilentProgress progress;
    int resets = 0;
};

} // namespace qw::test

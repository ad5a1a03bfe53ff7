/*
 * Keeps a farm's steps as a JSON array in a file beside its database and turns the entries into
 * runnable work. No list is held in memory between calls: each change reads the file, alters that
 * copy and writes the whole list back. steps() pairs the entries with their actions, and runAll()
 * passes them to DoEach; a notice's action crosses its own entry off through the same read and
 * write.
 */
#include "core/pending/PendingSteps.h"

#include "core/ErrorHandler.h"
#include "core/Errors.h"
#include "core/db/DatabaseFiles.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace qw::pending {
namespace {

struct Entry {
    QString kind;
    QString detail;
    // Compares kind and detail, which is how crossOff finds a step again in a list read afresh.
    bool operator==(const Entry &) const = default;
};

QString listFile(const QString &databaseFile)
{
    return QFileInfo(databaseFile).absolutePath() + QStringLiteral("/PendingSteps.json");
}

// A missing file, or one that does not parse as a JSON array, gives an empty list.
QList<Entry> read(const QString &databaseFile)
{
    QFile file(listFile(databaseFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Entry> list;
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject step = value.toObject();
        const QString kind = step.value(QStringLiteral("kind")).toString();
        if (!kind.isEmpty())
            list.append({kind, step.value(QStringLiteral("detail")).toString()});
    }
    return list;
}

void write(const QString &databaseFile, const QList<Entry> &list)
{
    const QString path = listFile(databaseFile);
    // An empty list is stored as no file at all, which read() takes for no steps.
    if (list.isEmpty()) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw InOutError(
                QStringLiteral("Cannot delete %1.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    QJsonArray array;
    for (const Entry &step : list)
        array.append(QJsonObject{{QStringLiteral("kind"), step.kind},
                                 {QStringLiteral("detail"), step.detail}});
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written under a temporary name, flushed to disk and renamed into place.
    QSaveFile file(path);
    // commit() does the rename. When opening or writing fails it is not reached, and the former
    // list stays in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(array).toJson()) < 0
        || !file.commit())
        throw InOutError(QStringLiteral("Cannot write %1: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
    db::syncFolder(QFileInfo(path).absolutePath());
}

// Crosses one step off, the list read afresh (it may have changed since it was read).
void crossOff(const QString &databaseFile, const Entry &done)
{
    QList<Entry> left = read(databaseFile);
    // Takes off one equal entry, so of two identical notices the second stays for its own action.
    left.removeOne(done);
    write(databaseFile, left);
}

// What a step of a kind does; empty for a kind this program does not know.
std::function<void()> actionOf(const QString &databaseFile, const Entry &step)
{
    if (step.kind == NoticeKind)
        return [databaseFile, step] {
            // Shown first, crossed off after: a program killed while the message is up shows it
            // again at the next start.
            prompter().information(step.detail);
            crossOff(databaseFile, step);
        };
    return {};
}

} // namespace

QList<Work> steps(const QString &databaseFile)
{
    QList<Work> work;
    for (const Entry &step : read(databaseFile))
        work.append({step.kind, step.detail, actionOf(databaseFile, step)});
    return work;
}

void add(const QString &databaseFile, const QString &kind, const QString &detail)
{
    QList<Entry> list = read(databaseFile);
    list.append({kind, detail});
    write(databaseFile, list);
}

void remove(const QString &databaseFile, const QString &kind)
{
    QList<Entry> list = read(databaseFile);
    // When no step has this kind, the file is left untouched.
    if (list.removeIf([&](const Entry &s) { return s.kind == kind; }) > 0)
        write(databaseFile, list);
}

void runAll(const QString &databaseFile)
{
    DoEach(steps(databaseFile), HandleApplicationException);
}

} // namespace qw::pending

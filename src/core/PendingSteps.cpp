/*
 * Keeps a JSON list of work left for a later start, and a table that maps each kind of step to the
 * function that does it. Every change reads the whole list from disk, alters it in memory and
 * writes it back, so no copy of the list is held between calls. runAll goes through the list and
 * looks each kind up in the table, so a kind has to be registered before runAll for its steps to
 * be done.
 */
#include "core/PendingSteps.h"

#include "core/ErrorHandler.h"
#include "core/Errors.h"
#include "core/db/DatabaseFiles.h"
#include "core/db/NewFarm.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace qw::pending {
namespace {

QHash<QString, Action> &actions()
{
    // Built on the first call, so the notice kind is in the table before a registration or a
    // lookup reaches it.
    static QHash<QString, Action> registered{
        {NoticeKind, [](const QString &detail) { prompter().information(detail); }}};
    return registered;
}

QString listFile(const QString &dataFolder)
{
    return QFileInfo(db::farmDatabasePath(dataFolder)).absolutePath()
        + QStringLiteral("/PendingSteps.json");
}

void write(const QString &dataFolder, const QList<Step> &list)
{
    const QString path = listFile(dataFolder);
    // An empty list is kept as no file at all, which steps() reads back as an empty list.
    if (list.isEmpty()) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw InOutError(QStringLiteral("Cannot delete %1.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    QJsonArray array;
    for (const Step &step : list)
        array.append(QJsonObject{{QStringLiteral("kind"), step.kind},
                                 {QStringLiteral("detail"), step.detail}});
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written under a temporary name, flushed to disk and renamed into place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(array).toJson()) < 0 || !file.commit())
        throw InOutError(QStringLiteral("Cannot write %1: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
    db::syncFolder(QFileInfo(path).absolutePath());
}

} // namespace

// insert() replaces the action of a kind that is already there, the built-in one included.
void registerKind(const QString &kind, Action action) { actions().insert(kind, std::move(action)); }

QList<Step> steps(const QString &dataFolder)
{
    QFile file(listFile(dataFolder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Step> list;
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject step = value.toObject();
        const QString kind = step.value(QStringLiteral("kind")).toString();
        // An entry that is not an object ends up with an empty kind and is dropped here; the next
        // write leaves it out of the file.
        if (!kind.isEmpty())
            list.append({kind, step.value(QStringLiteral("detail")).toString()});
    }
    return list;
}

void add(const QString &dataFolder, const QString &kind, const QString &detail)
{
    QList<Step> list = steps(dataFolder);
    list.append({kind, detail});
    write(dataFolder, list);
}

void remove(const QString &dataFolder, const QString &kind)
{
    QList<Step> list = steps(dataFolder);
    if (list.removeIf([&](const Step &s) { return s.kind == kind; }) > 0)
        write(dataFolder, list);
}

void runAll(const QString &dataFolder)
{
    // The loop runs over the list as it was at the start, so steps added by an action wait for a
    // later run.
    for (const Step &step : steps(dataFolder)) {
        const auto action = actions().constFind(step.kind);
        if (action == actions().constEnd())
            continue;
        try {
            (*action)(step.detail);
            // The list is read again: a step may have added steps of its own.
            QList<Step> left = steps(dataFolder);
            // Only the first match goes: of two equal steps, each run takes out one.
            for (qsizetype i = 0; i < left.size(); ++i)
                if (left.at(i).kind == step.kind && left.at(i).detail == step.detail) {
                    left.removeAt(i);
                    break;
                }
            write(dataFolder, left);
        } catch (...) {
            HandleApplicationException(std::current_exception());
        }
    }
}

} // namespace qw::pending

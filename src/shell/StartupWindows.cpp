/*
 * Makes the registered objects in order and deletes them in reverse, keeping weak pointers so that
 * an object already deleted elsewhere is passed over.
 */
#include "shell/StartupWindows.h"

namespace qw {

StartupWindows::~StartupWindows()
{
    destroyAll();
}

void StartupWindows::add(const QString &name, Create create)
{
    entries_.append({name, std::move(create)});
}

void StartupWindows::createAll()
{
    for (const Entry &entry : std::as_const(entries_)) {
        QObject *object = entry.create ? entry.create() : nullptr;
        if (object)
            objects_.append(object);
        created_.append(entry.name);
    }
}

void StartupWindows::destroyAll()
{
    while (!objects_.isEmpty()) {
        // The pointer leaves the list before its object is deleted, so a second call finds nothing
        // left.
        QPointer<QObject> object = objects_.takeLast();
        delete object.data(); // already gone when its owner took it along
    }
}

QStringList StartupWindows::names() const
{
    QStringList list;
    for (const Entry &entry : entries_)
        list.append(entry.name);
    return list;
}

} // namespace qw

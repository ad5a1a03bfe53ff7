#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qw::test {

// Runs work in a child process as an ordinary user and returns the text it gives back: root may
// write to any file, so a read-only file or folder is looked at as a farmer's account would
// meet it. When the tests run as root, the child first makes the given folders passable and
// writable for everyone (the temporary folders are root's own), then becomes user "nobody".
// An empty result with ok false means the child could not run.
QString asOrdinaryUser(const QStringList &openFolders, const std::function<QString()> &work,
                       bool *ok = nullptr);

} // namespace qw::test

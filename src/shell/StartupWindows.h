#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

// The data module and the windows that live for the whole run, created in a fixed order before
// the message loop starts and destroyed in the reverse order after it ends. Each entry is a name
// (the instance's: "dm", "frmMain", ...) and a function that makes it and returns the object to
// keep (nullptr when the entry keeps its object itself).
class StartupWindows {
public:
    using Create = std::function<QObject *()>;

    StartupWindows() = default;
    ~StartupWindows();
    StartupWindows(const StartupWindows &) = delete;
    StartupWindows &operator=(const StartupWindows &) = delete;

    void add(const QString &name, Create create);
    // Creates every entry in order, noting each name as it is made.
    void createAll();
    void destroyAll();

    QStringList names() const;
    const QStringList &created() const { return created_; }

private:
    struct Entry {
        QString name;
        Create create;
    };
    QList<Entry> entries_;
    QStringList created_;
    QList<QPointer<QObject>> objects_;
};

} // namespace qw

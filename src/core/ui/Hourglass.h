#pragma once

#include "core/Errors.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QString>

namespace qw {

// The wait cursor over the whole program for the work in its scope, however that work ends.
class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};

// Runs work under the hourglass. The program's own errors are shown, once the hourglass has
// gone, and end the work; any other failure goes on to the caller.
template <typename Work>
void withHourglassShowingErrors(Work &&work)
{
    QString failure;
    {
        const Hourglass busy;
        try {
            work();
            return;
        } catch (const Error &e) {
            failure = e.message();
        }
    }
    prompter().error(failure);
}

} // namespace qw

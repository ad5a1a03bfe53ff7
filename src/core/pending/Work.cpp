/*
 * Runs pieces of work in order, catching whatever an action throws so that the rest still get
 * their turn.
 */
#include "core/pending/Work.h"

namespace qw::pending {

void DoEach(const QList<Work> &work, const std::function<void(std::exception_ptr)> &failed)
{
    for (const Work &piece : work) {
        if (!piece.action)
            continue;
        try {
            piece.action();
        } catch (...) {
            failed(std::current_exception());
        }
    }
}

} // namespace qw::pending

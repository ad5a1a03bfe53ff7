#pragma once

#include "core/SwallowedFailures.h"
#include "core/db/Database.h"

#include <functional>

namespace qw {

class Tdm;

// One user action (one event for one cow, a deletion, a correction) made whole or not at all.
//
// The action runs inside a savepoint of the data module's connection. It is undone when it
// raises (a statement on the scratch query, a wrong entry) and also when one of its statements
// failed silently through RunSQL, GetSQLDate and their relatives: those keep returning false / 0
// to the code that called them, so the statements after them still run as they always did, but
// the failure is noted and commit() then undoes everything and raises DatabaseError naming it.
// So a cow is never left sold without her event, or moved without the move on record.
//
//     AtomicAction action;             // or TTransactions::Atomic([&] { ... });
//     TTransactions::TerminateCow(...);
//     action.commit();
//
// Actions nest (a group event may hold one action per cow); a failure counts in the innermost.
// Statements whose failure is expected (dropping a work table that may be missing) belong inside
// a SwallowedFailures::Expected scope.
class AtomicAction {
public:
    // On the data module dm when none is given.
    AtomicAction();
    explicit AtomicAction(Tdm &data);
    // Undoes the action unless it was committed.
    ~AtomicAction();
    AtomicAction(const AtomicAction &) = delete;
    AtomicAction &operator=(const AtomicAction &) = delete;

    // Keeps the action; when a statement failed silently meanwhile, undoes it instead and raises
    // DatabaseError.
    void commit();
    void rollback();
    // The failures swallowed so far inside this action.
    const QStringList &failures() const { return log_.failures(); }

    // Runs action as one atomic action on dm: committed when it returns, undone when it raises
    // (the exception goes on to the caller) or when a statement of it failed silently.
    static void run(const std::function<void()> &action);

private:
    db::Transaction transaction_;
    SwallowedFailures::Log log_;
};

} // namespace qw

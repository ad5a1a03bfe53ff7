/*
 * Pairs a transaction with a log of swallowed failures, both opened on the same data module, and
 * lets the log decide in commit() whether the transaction is kept.
 */
#include "core/AtomicAction.h"

#include "core/Errors.h"
#include "core/Tdm.h"

namespace qw {

namespace {

Tdm &dataModule()
{
    if (!dm)
        throw DatabaseError(QStringLiteral("The data module has not been created."));
    return *dm;
}

} // namespace

AtomicAction::AtomicAction() : AtomicAction(dataModule()) {}

AtomicAction::AtomicAction(Tdm &data) : transaction_(data.db), log_(data.swallowed) {}

AtomicAction::~AtomicAction() = default;

void AtomicAction::commit()
{
    // Rolls back before raising, so the caller catches the error with the data already restored;
    // only the first failure is quoted.
    if (log_.failed()) {
        transaction_.rollback();
        throw DatabaseError(QStringLiteral("Nothing was changed: the database refused a step of "
                                           "this change.\r%1")
                                .arg(log_.failures().first()));
    }
    transaction_.commit();
}

void AtomicAction::rollback()
{
    transaction_.rollback();
}

void AtomicAction::run(const std::function<void()> &action)
{
    AtomicAction atomic;
    action();
    atomic.commit();
}

} // namespace qw

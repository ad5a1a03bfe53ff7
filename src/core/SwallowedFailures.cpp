#include "core/SwallowedFailures.h"

#include <algorithm>

namespace qw {

void SwallowedFailures::note(const QString &message)
{
    if (logging())
        open_.back()->failures_ << message;
}

void SwallowedFailures::pop(const Log *log)
{
    // Logs and Expected scopes are RAII objects, so they close in reverse order; the search only
    // guards against a scope outliving its order by mistake.
    const auto it = std::find(open_.rbegin(), open_.rend(), log);
    if (it != open_.rend())
        open_.erase(std::next(it).base());
}

SwallowedFailures::Log::Log(SwallowedFailures &owner) : owner_(owner)
{
    owner_.open_.push_back(this);
}

SwallowedFailures::Log::~Log()
{
    owner_.pop(this);
}

SwallowedFailures::Expected::Expected(SwallowedFailures &owner) : owner_(owner)
{
    owner_.open_.push_back(nullptr);
}

SwallowedFailures::Expected::~Expected()
{
    owner_.pop(nullptr);
}

} // namespace qw

#pragma once

#include <QDate>
#include <QDateTime>

namespace qw {

// Today and now, for the program's code and for the SQL functions Now(), Date() and Time().
// Local time without a time zone, as the farmer's wall clock shows it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

// A clock that stands still at the time it is given (tests, the SQL tool's --now).
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void set(const QDateTime &at) { at_ = at; }

private:
    QDateTime at_;
};

// The clock the program reads; the system clock until another is installed.
const Clock &clock();
// Installs c (not owned); nullptr restores the system clock.
void setClock(const Clock *c);

} // namespace qw

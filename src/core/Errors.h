#pragma once

#include <QString>
#include <stdexcept>

namespace qw {

// The base of every exception the program raises itself. The message is what the application
// error handler shows after "Error: ".
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

// A statement the database refused (on the scratch query and the other raising paths).
class DatabaseError : public Error {
public:
    using Error::Error;
};

// A file the system would not read, write, copy, move or delete; carries the system's message.
class InOutError : public Error {
public:
    using Error::Error;
};

// A wrong entry found only deep inside event processing; ends the processing of the event.
class EMistakeByUser : public Error {
public:
    using Error::Error;
};

// A file or value from outside that the program cannot use (a foreign database file, a
// malformed setting, a character the scrambler cannot carry).
class InvalidInput : public Error {
public:
    using Error::Error;
};

} // namespace qw

#pragma once

#include <QString>
#include <stdexcept>

namespace qw {

// The base of every exception the program raises itself. The message is what the application
// error handler shows after "Error: ".
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()),
          message_(message)
    {
    }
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

// A farm database that cannot be used now although nothing shows it damaged: a read-only file,
// folder or drive, a file the program may not read or write, one another program holds, or a
// folder in its place. The message names the file and the reason. Never a reason to put a copy
// in its place.
class DatabaseUnavailable : public InOutError {
public:
    using InOutError::InOutError;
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

// What a failure says: the program's own message, else the text the library gave.
inline QString messageOf(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const Error *>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

} // namespace qw

/*
 * Turns exceptions that reach the edge of a user action into one message box. runGuarded catches,
 * messageOf extracts the text, and HandleApplicationError filters and shows it before running the
 * shared restore hook.
 */
#include "core/ErrorHandler.h"

#include "core/Errors.h"
#include "platform/Prompter.h"

#include <array>

namespace qw {
namespace {

std::function<void()> &restoreHook()
{
    // Created on first use, so the hook can be set at any point of start-up.
    static std::function<void()> hook;
    return hook;
}

QString messageOf(std::exception_ptr error)
{
    try {
        // Rethrowing is the way to learn the type. Error must be caught before std::exception, its
        // base, to keep its own QString message.
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

bool isSwallowedErrorMessage(const QString &message)
{
    static const std::array<QString, 4> swallowed = {
        QStringLiteral("Floating point division by zero"),
        QStringLiteral("Invalid floating point operation"),
        QStringLiteral("ok."),
        QStringLiteral("Connection Closed Gracefully."),
    };
    for (const QString &s : swallowed)
        if (message == s)
            return true;
    return false;
}

QString applicationErrorText(const QString &message)
{
    return QStringLiteral("An Error Has Occurred.\r\rError: ") + message;
}

void HandleApplicationError(const QString &message)
{
    // A swallowed message returns before the hook, so nothing is restored either.
    if (isSwallowedErrorMessage(message))
        return;
    prompter().error(applicationErrorText(message));
    if (restoreHook())
        restoreHook()();
}

void HandleApplicationException(std::exception_ptr error)
{
    // A null pointer is ignored, since rethrowing one is undefined.
    if (error)
        HandleApplicationError(messageOf(error));
}

void setErrorRestoreHook(std::function<void()> hook)
{
    restoreHook() = std::move(hook);
}

bool runGuarded(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (...) {
        HandleApplicationException(std::current_exception());
        return false;
    }
}

} // namespace qw

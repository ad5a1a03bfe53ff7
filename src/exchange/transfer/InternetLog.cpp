/*
 * Appends time-stamped lines to a text log, through a handle held open or by opening and closing
 * the file around one line.
 */
#include "exchange/transfer/InternetLog.h"

#include "core/SharedGlobals.h"

#include <QDateTime>

namespace qw {

InternetLog::InternetLog(QString fileName) : m_file(std::move(fileName)) {}

InternetLog::~InternetLog()
{
    close();
}

void InternetLog::open()
{
    if (m_file.isOpen())
        return;
    if (m_file.open(QIODevice::Append | QIODevice::Text))
        m_file.write(QByteArray(103, '-') + '\n');
}

void InternetLog::close()
{
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
}

void InternetLog::write(const QString &message)
{
    // The handle is left as found: a held-open file is flushed, a closed one is closed again. When
    // opening fails, the line is dropped.
    const bool wasOpen = m_file.isOpen();
    if (!wasOpen && !m_file.open(QIODevice::Append | QIODevice::Text))
        return;
    const QString stamp =
        QDateTime::currentDateTime().toString(LocalDateFormat + QStringLiteral(" hh:mm:ss"));
    m_file.write((stamp + QLatin1Char(' ') + message + QLatin1Char('\n')).toUtf8());
    if (wasOpen)
        m_file.flush();
    else
        m_file.close();
}

} // namespace qw

#pragma once

#include <QFile>
#include <QString>

namespace qw {

// Internet.log beside the program: every line is the date and time, a blank and the message.
// It is held open while the transfer window shows; a line written while it is closed is appended
// on its own, so nothing said about a transfer is lost.
class InternetLog {
public:
    explicit InternetLog(QString fileName);
    ~InternetLog();

    // Opens for appending and writes the separator line of 103 hyphens.
    void open();
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    void write(const QString &message);
    QString fileName() const { return m_file.fileName(); }

private:
    QFile m_file;
};

} // namespace qw

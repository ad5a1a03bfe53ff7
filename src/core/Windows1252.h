#pragma once

#include <QByteArray>
#include <QString>

namespace qw {

// The single-byte code page of the files the program exchanges with the outside (CSV, DIF).
// Characters the code page lacks are written as "?".
QString fromWindows1252(const QByteArray &bytes);
QByteArray toWindows1252(const QString &text);

} // namespace qw

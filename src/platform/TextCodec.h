#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text as Windows programs and the herd-recording centres write it: Windows-1252 bytes unless the
// file starts with a byte-order mark or is UTF-8 throughout (as LibreOffice saves it), CR LF line
// ends.
namespace qw::text {

// Windows-1252 bytes to text. Every byte maps to one character (the five bytes the code page
// leaves undefined map to the control characters of the same number, as Windows does).
QString fromWindows1252(const QByteArray &bytes);

// Text to Windows-1252 bytes; a character the code page cannot carry becomes '?'.
QByteArray toWindows1252(const QString &text);

// True when every character of text can be written in Windows-1252.
bool fitsWindows1252(const QString &text);

// How a text file is encoded: told by its byte-order mark, or UTF-8 without one when its bytes
// are valid UTF-8 and hold at least one multi-byte sequence (plain ASCII stays Windows-1252, which
// reads it the same).
enum class Encoding { Windows1252, Utf8Bom, Utf16LeBom, Utf8 };

Encoding detectEncoding(const QByteArray &bytes);

// Decodes a whole file's bytes: UTF-8 or UTF-16 LE when a byte-order mark says so (the mark
// itself dropped), UTF-8 when the bytes are UTF-8 as above, Windows-1252 otherwise.
QString decode(const QByteArray &bytes, Encoding *found = nullptr);

// Encodes text for a file of the given encoding, writing the byte-order mark where it has one.
QByteArray encode(const QString &text, Encoding encoding = Encoding::Windows1252);

// Splits text into lines at CR LF, LF or a lone CR. A final line break does not make an empty
// last line.
QStringList splitLines(const QString &text);

// Joins lines with CR LF, every line (the last included) ended by CR LF.
QString joinLinesCrLf(const QStringList &lines);

// Reads a text file as above; an empty list and false when it cannot be read.
bool readTextFile(const QString &path, QString &text, Encoding *found = nullptr);
bool readLines(const QString &path, QStringList &lines, Encoding *found = nullptr);

// Writes lines with CR LF ends in the given encoding, replacing the file whole (through a
// temporary file, so a failed write leaves the old file as it was). False when it fails;
// errorString then tells why.
bool writeLines(const QString &path, const QStringList &lines,
                Encoding encoding = Encoding::Windows1252, QString *errorString = nullptr);

} // namespace qw::text

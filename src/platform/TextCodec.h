#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>

class QSaveFile;
class QStringDecoder;

// Text as Windows programs and the herd-recording centres write it: Windows-1252 bytes unless the
// file starts with a byte-order mark or is UTF-8 throughout (as LibreOffice saves it), CR LF line
// ends.
namespace qw::text {

// Windows-1252 bytes to text. Every byte maps to one character (the five bytes the code page
// leaves undefined map to the control characters of the same number, as Windows does).
QString fromWindows1252(QByteArrayView bytes);

// Text to Windows-1252 bytes; a character the code page cannot carry becomes '?'.
QByteArray toWindows1252(const QString &text);

// True when every character of text can be written in Windows-1252.
bool fitsWindows1252(const QString &text);

// How a text file is encoded: told by its byte-order mark, or UTF-8 without one when its bytes
// are valid UTF-8 and hold at least one multi-byte sequence (plain ASCII stays Windows-1252, which
// reads it the same).
enum class Encoding { Windows1252, Utf8Bom, Utf16LeBom, Utf8 };

Encoding detectEncoding(const QByteArray &bytes);

// detectEncoding over a file read in pieces: feed every piece in order, then ask found(). Holds
// no more than the few bytes of a character split between two pieces.
class EncodingScanner {
public:
    void feed(QByteArrayView piece);
    Encoding found() const;

private:
    QByteArray start_;   // the first bytes, until a byte-order mark can be told
    QByteArray partial_; // a multi-byte sequence begun at the end of the last piece
    bool started_ = false;
    bool broken_ = false; // a byte that breaks the rules of UTF-8
    bool multiByte_ = false;
    Encoding marked_ = Encoding::Windows1252; // told by a byte-order mark
    bool hasMark_ = false;
    void scan(QByteArrayView bytes);
};

// decode over a file read in pieces, once its encoding is known: the pieces give, joined, the text
// decode gives for the whole file (the byte-order mark dropped).
class StreamDecoder {
public:
    explicit StreamDecoder(Encoding encoding);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder &) = delete;
    StreamDecoder &operator=(const StreamDecoder &) = delete;
    QString decode(QByteArrayView piece);
    // The text of a character begun in the last piece and never ended: call after the last.
    QString finish();

private:
    Encoding encoding_;
    qsizetype markLeft_; // bytes of the byte-order mark still to drop
    QByteArray held_;    // UTF-8: a character begun at the end of the last piece
    std::unique_ptr<QStringDecoder> utf16_;
};

// Decodes a whole file's bytes: UTF-8 or UTF-16 LE when a byte-order mark says so (the mark
// itself dropped), UTF-8 when the bytes are UTF-8 as above, Windows-1252 otherwise. In UTF-8
// after a mark, each ill-formed part becomes one U+FFFD.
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

// writeLines a line at a time: the file is replaced whole at commit, and left as it was when the
// writer goes without a commit or the commit fails.
class LineWriter {
public:
    LineWriter(const QString &path, Encoding encoding);
    ~LineWriter();
    LineWriter(const LineWriter &) = delete;
    LineWriter &operator=(const LineWriter &) = delete;
    void writeLine(const QString &line);
    // False when the file could not be written; errorString then tells why.
    bool commit(QString *errorString = nullptr);

private:
    std::unique_ptr<QSaveFile> file_;
    Encoding encoding_;
    QByteArray buffer_;
    bool opened_ = false;
    bool failed_ = false;
    void flush();
};

} // namespace qw::text

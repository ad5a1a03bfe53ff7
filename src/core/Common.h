#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Helpers every part of the program uses: SQL literals, Config.Ini access, the numeric key
// filter of entry boxes, date arithmetic, the settings scrambler and list converters.
namespace qw {

// --- SQL literals -------------------------------------------------------------------------

// Month "/" day "/" year without leading zeros: 3/5/2024 for 5 March 2024.
QString USDateStr(const QDate &date);
QString USDateStr(const QDateTime &dateTime);
// "#3/5/2024#", the date literal of every statement.
QString SQLDate(const QDate &date);
QString SQLDate(const QDateTime &dateTime);
// "#3/5/2024 14.05.09#".
QString SQLDateTime(const QDateTime &dateTime);

// Adds the quote character at each end of text that lacks one; inner quotes are left alone, so a
// value holding the quote character breaks the statement. Kept for the statements and files that
// depend on this form; new SQL uses QuoteSQL. An empty text gives two quote characters.
QString EndQuote(const QString &text, QChar quote = QLatin1Char('"'));
// A string literal that holds any text: wrapped in the quote character with every inner one
// doubled (O'Brien gives 'O''Brien'). The Jet layer reads both '...' and "..." this way.
QString QuoteSQL(const QString &text, QChar quote = QLatin1Char('\''));
// QuoteSQL of text, or Null when text is empty: how a text value goes into an INSERT or UPDATE.
QString SQLTextOrNull(const QString &text, QChar quote = QLatin1Char('\''));
// QuoteSQL of a LIKE pattern finding text anywhere in a value: "%" added at each end that lacks
// one.
QString QuoteLikeAnywhere(const QString &text);

// --- Text and lists ------------------------------------------------------------------------

// Every "&" doubled, so that a caption shows it.
QString EscapeAmpersands(const QString &text);
// Every non-empty item D/M/Y becomes M/D/Y, the first two parts padded with "0" to two
// characters (applying it twice restores the order). Empty items are removed when deleteEmpty.
void SwapDayMonthList(QStringList &list, bool deleteEmpty);
// Every item, read as a date-time in the local format, becomes USDateStr of it; empty items stay
// empty and are removed when deleteEmpty. An item that is not a date raises InvalidInput.
void DateListToUS(QStringList &list, bool deleteEmpty);
// Every item end-quoted with quoteChar (an empty item stays empty); empty items removed when
// deleteEmpty.
void QuoteList(QStringList &list, QChar quoteChar, bool deleteEmpty);

// --- Dates ---------------------------------------------------------------------------------

// Days of the month, 29 for February of a leap year.
int DaysInAMonth(int year, int month);
// Months from startDate to endDate, days counted in thirtieths of a month.
float MonthsBetweenDates(const QDate &startDate, const QDate &endDate);

// A date as the farmer sees it (LocalDateFormat, day-month-year).
QString LocalDateStr(const QDate &date);
// Reads a date, with an optional time after it, written in the local day-month-year order
// ("5/3/2024", "05/03/24", "5/3/2024 14:05"); an invalid QDateTime when it is not one.
QDateTime parseLocalDateTime(const QString &text);
// The same reading as date and time of day, without making a local QDateTime (which consults
// the time-zone rules on each call, too slow for a file of dates); false when it is not a date.
bool parseLocalDateParts(const QString &text, QDate &date, QTime &time);

// --- Entry boxes ---------------------------------------------------------------------------

// The key a numeric entry box lets through, or a null QChar to swallow it. kind is "Number"
// (digits, "-", one ".", Backspace, Enter) or "Percent" (digits, "%", Backspace, Enter); any
// other kind swallows every key.
QChar CheckNumericKey(const QString &text, const QString &kind, QChar key);

// --- Settings --------------------------------------------------------------------------------

// Reversible rotation of the characters from blank (32) to "}" (125), used for the stored mail
// settings. Encoding a text that holds any other character raises InvalidInput: it could not be
// read back.
QString ScrambleText(const QString &text, bool encode);

// Removes one trailing path separator ("\" or "/").
QString StripTrailingBackslash(const QString &path);

// Config.Ini in the program folder, opened afresh for every call. A missing file or key gives the
// default; a write that fails raises InOutError.
QString ReadConfig(const QString &section, const QString &key, const QString &defaultValue);
void WriteConfig(const QString &section, const QString &key, const QString &value);
bool ConfigValueExists(const QString &section, const QString &key);
void ConfigDeleteKey(const QString &section, const QString &key);
// Whole numbers are read through core/settings/NumericSettings.h, which knows every one's
// default and names them when they are wrong.

// What is wrong with Config.Ini, naming it: a folder in its place, a file that cannot be read,
// or one that is no settings file (binary data, or a line that is neither a [section], a
// key=value under a section, a comment nor blank). Empty when it can be used or is missing (a
// first start makes it). A settings file read wrongly would open another data folder than the
// farmer's.
QString ConfigFileProblem();

// A scrambled value of the given ini file, unscrambled; the default (as given) when absent.
QString ReadScrambledIni(const QString &iniFile, const QString &section, const QString &key,
                         const QString &defaultValue);
// Scrambles the value, encloses it in single quotes and writes it to the given ini file.
void WriteScrambledIni(const QString &iniFile, const QString &section, const QString &key,
                       const QString &value);

} // namespace qw

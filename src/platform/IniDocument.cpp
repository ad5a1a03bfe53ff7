/*
 * Keeps an INI file as its list of lines and interprets them afresh on each call, so untouched
 * lines are saved as they were read. Lookups go through findSection, which gives a range of line
 * indexes, and findKey, which searches inside it. No index is cached: a range is valid only until
 * lines are inserted or removed, so the changing methods search again after each removal.
 */
#include "platform/IniDocument.h"

namespace qw {
namespace {

// The name of a section header line, or nullopt when the line is not one. Text after "]" is
// ignored, as Windows does.
std::optional<QString> sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    qsizetype close = t.indexOf(QLatin1Char(']'));
    // A header without "]" runs to the end of the line: "[Main" has size 5, so the mid below takes
    // 4 characters, "Main", the same as for "[Main] x".
    if (close < 0)
        close = t.size();
    return t.mid(1, close - 1).trimmed();
}

bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char(';'));
}

// Splits a key line into its key and raw value; false for blank lines, comments and lines
// without "=".
bool splitEntry(const QString &line, QString &key, QString &value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || isComment(t))
        return false;
    // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c".
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    return true;
}

QString stripQuotes(const QString &value)
{
    // Needs two characters, so a lone quote isn't taken for a pair. Unlike quotes at the ends
    // stay, and only the outer pair goes: a doubly quoted value keeps its inner quotes.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniDocument IniDocument::load(const QString &path)
{
    IniDocument doc;
    // The encoding found here is stored with the lines, and save uses it again.
    text::readLines(path, doc.lines_, &doc.encoding_);
    return doc;
}

bool IniDocument::save(const QString &path, QString *errorString) const
{
    return text::writeLines(path, lines_, encoding_, errorString);
}

std::optional<IniDocument::Range> IniDocument::findSection(const QString &section) const
{
    const QString wanted = section.trimmed();
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const auto name = sectionName(lines_.at(i));
        if (!name || !sameName(*name, wanted))
            continue;
        Range range;
        range.header = i;
        qsizetype j = i + 1;
        // The section ends at the next header of any name, or at the end of the document.
        while (j < lines_.size() && !sectionName(lines_.at(j)))
            ++j;
        range.end = j;
        return range;
    }
    return std::nullopt;
}

// Gives the index of the first matching line, which is what makes the first of two equal keys
// count, or -1.
qsizetype IniDocument::findKey(const Range &range, const QString &key) const
{
    const QString wanted = key.trimmed();
    QString k, v;
    for (qsizetype i = range.header + 1; i < range.end; ++i)
        if (splitEntry(lines_.at(i), k, v) && sameName(k, wanted))
            return i;
    return -1;
}

QStringList IniDocument::sections() const
{
    QStringList names;
    for (const QString &line : lines_) {
        const auto name = sectionName(line);
        if (!name)
            continue;
        bool seen = false;
        // A linear search keeps the file's order and the first spelling, while ignoring letter
        // case.
        for (const QString &n : std::as_const(names))
            seen = seen || sameName(n, *name);
        if (!seen)
            names.append(*name);
    }
    return names;
}

bool IniDocument::sectionExists(const QString &section) const
{
    return findSection(section).has_value();
}

QList<IniEntry> IniDocument::entries(const QString &section) const
{
    QList<IniEntry> result;
    const auto range = findSection(section);
    if (!range)
        return result;
    QString k, v;
    for (qsizetype i = range->header + 1; i < range->end; ++i) {
        if (!splitEntry(lines_.at(i), k, v))
            continue;
        bool seen = false;
        for (const IniEntry &e : std::as_const(result))
            seen = seen || sameName(e.key, k);
        // A later duplicate is dropped, so the result agrees with what value returns for the same
        // key.
        if (!seen)
            result.append({k, stripQuotes(v)});
    }
    return result;
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList names;
    for (const IniEntry &e : entries(section))
        names.append(e.key);
    return names;
}

bool IniDocument::valueExists(const QString &section, const QString &key) const
{
    return value(section, key).has_value();
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const auto range = findSection(section);
    if (!range)
        return std::nullopt;
    const qsizetype at = findKey(*range, key);
    if (at < 0)
        return std::nullopt;
    QString k, v;
    splitEntry(lines_.at(at), k, v);
    return stripQuotes(v);
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    QString flat = value;
    // The pair goes first, so "a\r\nb" becomes "a b" with one blank; replacing the single
    // characters first would leave two.
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString name = key.trimmed();

    const auto range = findSection(section);
    if (!range) {
        // Sets the new section off with a blank line, unless the document is empty or already ends
        // in one.
        if (!lines_.isEmpty() && !lines_.back().trimmed().isEmpty())
            lines_.append(QString());
        lines_.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        lines_.append(name + QLatin1Char('=') + flat);
        return;
    }
    const qsizetype at = findKey(*range, name);
    if (at >= 0) {
        // Keep the key as the file spells it.
        QString k, v;
        splitEntry(lines_.at(at), k, v);
        // The line is rebuilt without blanks around "=", so "Name = old" becomes "Name=new".
        lines_[at] = k + QLatin1Char('=') + flat;
        return;
    }
    // After the last non-blank line of the section, so the blank line before the next section
    // stays where it is.
    qsizetype insertAt = range->end;
    // With the header at 3, keys at 4 and 5, a blank at 6 and the end at 7, insertAt drops to 6.
    // The lower bound keeps the key below its header when the section is empty.
    while (insertAt > range->header + 1 && lines_.at(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    lines_.insert(insertAt, name + QLatin1Char('=') + flat);
}

bool IniDocument::removeKey(const QString &section, const QString &key)
{
    bool removed = false;
    // Removing a line shifts the indexes, so the section is looked up again each time. The loop
    // ends once the first section of that name has no such key left; later sections of the same
    // name aren't searched.
    for (auto range = findSection(section); range; range = findSection(section)) {
        const qsizetype at = findKey(*range, key);
        if (at < 0)
            break;
        lines_.removeAt(at);
        removed = true;
    }
    return removed;
}

bool IniDocument::removeSection(const QString &section)
{
    bool removed = false;
    for (auto range = findSection(section); range; range = findSection(section)) {
        // Comments and blank lines up to the next header go too: header 3 and end 7 remove four
        // lines. Each pass takes out one section, so the loop ends when none is found.
        lines_.remove(range->header, range->end - range->header);
        removed = true;
    }
    return removed;
}

} // namespace qw

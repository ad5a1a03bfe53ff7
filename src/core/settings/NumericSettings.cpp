/*
 * Looks up whole-number settings by section and key in one fixed list and reads their values from
 * the configuration file. The list decides what a bad value means: an entry with a fallback yields
 * that number through SettingNumber, while one without makes RequiredSettingNumber throw
 * InvalidInput. NumericSettingsProblems goes through the same list with the same parsing, so a
 * value it accepts as a number is one the readers accept too. No value read from the file is kept
 * here between calls.
 */
#include "core/settings/NumericSettings.h"

#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QStringList>
#include <stdexcept>

namespace qw {
namespace {

const QString kSettings = QStringLiteral("Settings");

NumericSetting withDefault(const QString &section, const char *key, int fallback)
{
    return {section, QLatin1String(key), fallback, {}};
}

NumericSetting required(const char *key, const char *neededFor)
{
    return {kSettings, QLatin1String(key), std::nullopt, QLatin1String(neededFor)};
}

// The search ignores case, and the returned reference points into the static list, so it stays
// valid for the whole run. A key outside the list is a programming error, hence logic_error rather
// than InvalidInput.
const NumericSetting &find(const QString &section, const QString &key)
{
    for (const NumericSetting &s : NumericSettings())
        if (s.section.compare(section, Qt::CaseInsensitive) == 0
            && s.key.compare(key, Qt::CaseInsensitive) == 0)
            return s;
    throw std::logic_error(QStringLiteral("%1/%2 is not in the list of whole-number settings")
                               .arg(section, key)
                               .toStdString());
}

// An absent key is told apart from one with nothing after it: nullopt against an empty text.
// RequiredSettingNumber words its message by that difference.
std::optional<QString> stored(const QString &section, const QString &key)
{
    return IniFile(configFilePath()).document().value(section, key);
}

std::optional<int> wholeNumber(const QString &text)
{
    // Spaces around the number are allowed: " 15 " gives 15. Empty text, "15.5", "12 days" and
    // numbers outside the range of int leave ok false and give nullopt, so they are not mistaken
    // for 0.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString configFile()
{
    return QDir::toNativeSeparators(configFilePath());
}

// How the start-up names a setting: its key, or for another section than Settings the section too.
QString listed(const NumericSetting &s, const QString &value)
{
    // YearlingAge holding abc gives "YearlingAge=abc"; Port of section FTP holding abc gives
    // "Port=abc (section FTP)".
    const QString line = QStringLiteral("%1=%2").arg(s.key, value);
    return s.section.compare(kSettings, Qt::CaseInsensitive) == 0
               ? line
               : QStringLiteral("%1 (section %2)").arg(line, s.section);
}

} // namespace

const std::vector<NumericSetting> &NumericSettings()
{
    // Add a new whole-number setting here before any code reads it, as both readers throw
    // logic_error for a key that is not listed.
    static const std::vector<NumericSetting> settings = {
        withDefault(kSettings, "NVO", 0),
        withDefault(kSettings, "RepeatNVO", 0),
        withDefault(kSettings, "PTDue", 0),
        withDefault(kSettings, "CowNavDisplay", 0),
        withDefault(kSettings, "HerdbookDisplay", 0),
        withDefault(kSettings, "EventCowSelect", 0),
        withDefault(kSettings, "YearlingAge", 7),
        withDefault(kSettings, "HeiferAge", 15),
        withDefault(kSettings, "DryAge", 36),
        withDefault(kSettings, "WorkabilityDays", 0),
        withDefault(kSettings, "ReceiptDisplayAvgTotal", 0),
        withDefault(kSettings, "BackupUses", 0),
        withDefault(kSettings, "UsesSinceBackup", 0),
        withDefault(kSettings, "ScaleBy", 100),
        required("LowCC", "the cows' cell-count indicators"),
        required("HighCC", "the cows' cell-count indicators"),
        // The designed widths of the Herd & Groups page's group list.
        withDefault(QStringLiteral("Layout"), "GroupListWidth", 240),
        withDefault(QStringLiteral("Layout"), "GroupListNameWidth", 160),
        withDefault(QStringLiteral("Layout"), "GroupListTotalWidth", 45),
        withDefault(QStringLiteral("FTP"), "Port", 21),
    };
    return settings;
}

int SettingNumber(const QString &section, const QString &key)
{
    const NumericSetting &setting = find(section, key);
    if (!setting.fallback)
        throw std::logic_error(
            QStringLiteral("%1/%2 has no default: it is read as a required setting")
                .arg(section, key)
                .toStdString());
    const std::optional<QString> value = stored(setting.section, setting.key);
    // A stored 0 is a real value and is returned: YearlingAge=0 gives 0, while a missing
    // YearlingAge or YearlingAge=abc gives 7.
    return value ? wholeNumber(*value).value_or(*setting.fallback) : *setting.fallback;
}

int RequiredSettingNumber(const QString &section, const QString &key)
{
    const NumericSetting &setting = find(section, key);
    const std::optional<QString> value = stored(setting.section, setting.key);
    if (value)
        if (const std::optional<int> n = wholeNumber(*value))
            return *n;
    // The order of the tests matters: value may be dereferenced only once it is known to be
    // present, and an empty text would otherwise be reported as "", not a whole number.
    const QString what =
        !value ? QStringLiteral("The setting %1 is missing from %2").arg(setting.key, configFile())
        : value->trimmed().isEmpty()
            ? QStringLiteral("The setting %1 in %2 is empty").arg(setting.key, configFile())
            : QStringLiteral("The setting %1 in %2 is \"%3\", not a whole number")
                  .arg(setting.key, configFile(), *value);
    throw InvalidInput(what
                       + QStringLiteral("; %1 need it. Correct it in the configuration window.")
                             .arg(setting.neededFor));
}

QString NumericSettingsProblems()
{
    // Fetched once for the whole pass, so that all settings are judged against the same contents.
    const IniDocument config = IniFile(configFilePath()).document();
    QStringList defaulted, refused, neededFor;
    for (const NumericSetting &s : NumericSettings()) {
        const std::optional<QString> value = config.value(s.section, s.key);
        if (!value || wholeNumber(*value))
            continue;
        // An empty value of a setting with a default is how "none" is kept (an empty box of the
        // configuration window); one without a default cannot be used empty.
        if (s.fallback && value->trimmed().isEmpty())
            continue;
        (s.fallback ? defaulted : refused) << listed(s, value->trimmed());
        // LowCC and HighCC name the same work, which the message then gives once even when both
        // are wrong.
        if (!s.fallback && !neededFor.contains(s.neededFor))
            neededFor << s.neededFor;
    }
    QStringList parts;
    if (!defaulted.isEmpty())
        parts << QStringLiteral("These settings in %1 are not whole numbers, so Quillowen uses its "
                                "defaults for them:\r\r%2")
                     .arg(configFile(), defaulted.join(QLatin1Char('\r')));
    if (!refused.isEmpty())
        parts << QStringLiteral(
                     "These settings in %1 are not whole numbers and have no default: until "
                     "they are corrected, Quillowen refuses the work that needs them (%2), "
                     "such as a herd-test import, before it changes anything:\r\r%3")
                     .arg(configFile(), neededFor.join(QStringLiteral(", ")),
                          refused.join(QLatin1Char('\r')));
    if (parts.isEmpty())
        return {};
    return parts.join(QStringLiteral("\r\r"))
           + QStringLiteral("\r\rCorrect them in the configuration window.");
}

} // namespace qw

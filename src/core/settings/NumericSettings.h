#pragma once

#include <QString>
#include <optional>
#include <vector>

// The whole-number settings of Config.Ini: one list of every one the program reads, one way to
// read them, and one check of them at start-up. Reading a number from Config.Ini any other way
// would leave it out of the start-up check and out of the messages that name the setting.
namespace qw {

struct NumericSetting {
    QString section;
    QString key;
    // What a missing, empty or unreadable value counts as. None: the work that needs the setting
    // is refused, before it changes anything, while the setting is not a whole number.
    std::optional<int> fallback;
    // For a setting without a default: the work that cannot be done without it.
    QString neededFor;
};

// Every whole-number setting the program reads, in the order the start-up check names them.
const std::vector<NumericSetting> &NumericSettings();

// The whole number of a setting that has a default: the default when the setting is missing,
// empty or not a whole number (the start-up check names the last). A key that is not in the
// list, or one without a default, is a fault of the caller (std::logic_error).
int SettingNumber(const QString &section, const QString &key);

// The whole number of a setting the work cannot do without; InvalidInput naming the setting,
// what it holds, Config.Ini with its path and the work that needs it when it is missing, empty or
// not a whole number. Read before the work changes anything.
int RequiredSettingNumber(const QString &section, const QString &key);

// The start-up check: every setting of the list that is there and holds something other than a
// whole number, named in one message with Config.Ini's path (those with a default, which Quillowen
// uses instead, apart from those whose work is refused until they are corrected). A setting
// without a default that is missing altogether is named by the work that needs it. Empty when
// every one can be used.
QString NumericSettingsProblems();

} // namespace qw

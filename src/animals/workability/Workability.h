#pragma once

#include "core/db/Dataset.h"
#include "shell/EditForm.h"

#include <QString>
#include <QStringList>

// Workability scores (likability, temperament, milking speed, a letter A to E each) of young
// cows after their first calving: the list of cows still to be scored and the scoring itself.
namespace qw {

class Tdm;

// WorkabilityDays of the settings as a whole number of days; a value that is not one counts as
// 0 (never prompt).
int WorkabilityDaysSetting();
// The choices of "Prompt For Workabilities" and the settings they stand for.
const QStringList &WorkabilityPromptCaptions();
// The entry of a setting ("0", "30", "60", "90"), -1 for any other; and the setting of an entry.
int WorkabilityPromptIndex(const QString &setting);
QString WorkabilityPromptSetting(int index);

// The cows due for scoring (all herds): born within 1460 days, calved more than WorkabilityDays
// ago, without scores, in lactation 0 or 1, not sold or dead, by a sire on the bull list that is
// not a farm bull. For printing, into table Report in cow number order.
QStringList WorkabilityDueLines(bool forPrinting);

// The collection window's list without its widgets.
class WorkabilityCollection {
public:
    explicit WorkabilityCollection(Tdm &data);
    db::Dataset qWorkability;
    // Builds and opens the list of cows due, in cow number order.
    void DisplayWorkabilityReport();
    // Fills table Report for printing; false when the statement failed.
    bool FillReport();
};

// The three score lists: the stored value is an entry's first letter.
const QStringList &LikabilityItems();
const QStringList &TemperamentItems();
const QStringList &MilkingSpeedItems();
// The entry of a stored letter, -1 for none.
int ScoreIndex(const QString &letter);

// What the scoring dialog edits.
struct WorkabilityForm : EditForm {
    WorkabilityForm() { caption = QStringLiteral("Add Workabilities"); }
    QString cowId, name;
    QString nationalId;
    QString calvingDate;                           // as text, in the local day-first form
    QString lactationNo;                           // as text
    QString likability, temperament, milkingSpeed; // one letter each, empty for none
};

// The form for a cow of the collection list: add mode, the three scores on C.
WorkabilityForm NewWorkabilityForm(const db::Dataset &dueList);
// The form for a cow from her card: her stored scores in edit mode; add mode (the scores on C)
// when the stored scores, counted A = 0 to E = 4 and a missing one as -1, add up to less than 0.
WorkabilityForm CowWorkabilityForm(const QString &nationalId, const QString &cowId,
                                   const QString &name, const QDate &calvingDate,
                                   const QString &lactationNo);

enum class ScoreBox { None, Likability, Temperament, MilkingSpeed };
// Saves the scores, whole or not at all: a cow with a row has it updated, else one is added. A
// score left blank is refused with its message and returns its box; nothing is written then. A
// calving date that cannot be read or a lactation number that is not one is stored empty.
ScoreBox SaveWorkability(const WorkabilityForm &form);
// Asks, then removes the cow's scores; true when they were removed.
bool ClearWorkability(const QString &nationalId);

} // namespace qw

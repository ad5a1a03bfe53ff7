/*
 * Decides where the focus goes as a calf's details are filled in, and composes the stud name and
 * tattoo. The functions work on a CalfDetailsForm and answer with the box to return to, or None.
 * Stud details are composed on activation for a bull calf, and again whenever a name passes its
 * check.
 */
#include "events/CalfDetails.h"

#include "core/Common.h"
#include "core/Tdm.h"
#include "events/EventLookups.h"
#include "platform/Prompter.h"

#include <memory>

namespace qw {

namespace {

// Only an exact "Y" allows duplicates; a missing setting or any other value forbids them.
bool duplicateNamesAllowed()
{
    return ReadConfig(QStringLiteral("Settings"), QStringLiteral("DuplicateNames"), QString())
           == QLatin1String("Y");
}

// An empty value leaves the prefix and a trailing blank.
QString joined(const QString &prefix, const QString &value)
{
    return prefix + QLatin1Char(' ') + value;
}

} // namespace

CalfFocus ActivateCalf(CalfDetailsForm &calf)
{
    if (calf.heifer())
        return CalfFocus::Name;
    GetStudDetail(calf);
    return CalfFocus::Breed;
}

void GetStudDetail(CalfDetailsForm &calf)
{
    std::unique_ptr<db::Dataset> studs = dm->NewQuery();
    studs->setSql(QStringLiteral("SELECT * FROM Stud ORDER BY Stud"));
    studs->open();
    for (studs->first(); !studs->eof(); studs->next()) {
        const QString prefix = studs->asString(QStringLiteral("Stud"));
        // An empty prefix would match any dam, so it is skipped. The first match in Stud order
        // wins: where "Gum" and "Gumtree" both fit, "Gum" is taken.
        if (prefix.isEmpty() || !calf.damStudName.startsWith(prefix, Qt::CaseInsensitive)
            || studs->asString(QStringLiteral("Breed")).compare(calf.breed, Qt::CaseInsensitive)
                   != 0)
            continue;
        // A prefix of 30 characters, a blank and a name of 16 make 47, cut here to the 40 the box
        // takes.
        calf.studName = joined(prefix, calf.name).left(CalfLength::StudName);
        const QString tattoo = studs->asString(QStringLiteral("Tattoo"));
        // A matching stud without a tattoo clears the box; DefaultTattoo applies only when no stud
        // matched.
        calf.tattoo =
            tattoo.isEmpty() ? QString() : joined(tattoo, calf.calfId).left(CalfLength::Tattoo);
        return;
    }
    const QString stud =
        ReadConfig(QStringLiteral("Settings"), QStringLiteral("DefaultStud"), QString());
    const QString tattoo =
        ReadConfig(QStringLiteral("Settings"), QStringLiteral("DefaultTattoo"), QString());
    calf.studName = stud.isEmpty() ? QString() : joined(stud, calf.name).left(CalfLength::StudName);
    calf.tattoo =
        tattoo.isEmpty() ? QString() : joined(tattoo, calf.calfId).left(CalfLength::Tattoo);
}

CalfFocus LeaveCalfName(CalfDetailsForm &calf)
{
    // The lookup comes last, so it is not made when duplicates are allowed or the box is empty.
    if (!duplicateNamesAllowed() && !calf.name.isEmpty()
        && dm->CheckUsed(QStringLiteral("Cow"), QStringLiteral("Name"), calf.name,
                         QStringLiteral("Name Used.")))
        return CalfFocus::Name;
    // Replaces the stud name and tattoo already in the form, since the stud name is built from the
    // calf's name.
    GetStudDetail(calf);
    return CalfFocus::None;
}

CalfFocus LeaveCalfStudName(const CalfDetailsForm &calf)
{
    if (!duplicateNamesAllowed() && !calf.studName.isEmpty()
        && dm->CheckUsed(QStringLiteral("Cow"), QStringLiteral("StudName"), calf.studName,
                         QStringLiteral("Stud Name Used.")))
        return CalfFocus::StudName;
    return CalfFocus::None;
}

CalfFocus LeaveCalfNlis(const CalfDetailsForm &calf)
{
    const qsizetype length = calf.nlis.size();
    // Only the length is tested: 0, 8 and 15 or more pass, while 7, 9 and 14 are refused.
    if (length >= 1 && length <= 14 && length != 8) {
        prompter().information(QStringLiteral(
            "Incorrect ID entered. NLIS ID must be at least 15 digits or clear to continue."));
        return CalfFocus::Nlis;
    }
    return CalfFocus::None;
}

CalfFocus SaveCalf(CalfDetailsForm &calf)
{
    // What leaving the boxes refuses, saving refuses too: the farmer may press Save straight
    // from a box.
    if (const CalfFocus focus = LeaveCalfNlis(calf); focus != CalfFocus::None)
        return focus;
    // Trimmed, so a stud name of blanks counts as none.
    if (!calf.heifer() && calf.studName.trimmed().isEmpty()) {
        // A bull calf's name box is closed to him: the box he needs is named, and gets the focus.
        prompter().information(QStringLiteral("Bull Must Have A Stud Name."));
        return CalfFocus::StudName;
    }
    return CalfFocus::None;
}

} // namespace qw

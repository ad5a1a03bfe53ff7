/*
 * Derives calving and dry-off events from the Lactation rows through a fixed series of SQL
 * statements on table Event. Missing calvings are added first, then dry-offs marked "AUTOGEN" in
 * Notes, so that the deletes can tell generated rows from recorded ones. Once the doubles are gone
 * the mark is cleared, and the last two updates fill in calf, sire and calving details from Cow
 * and Lactation.
 */
#include "core/recalc/LactationEvents.h"

#include "core/Tdm.h"

namespace qw {

void AddLactToEvent(Tdm &dm)
{
    // Only where the cow has no calving that day: a second run, or a calving recorded by hand,
    // is not doubled.
    dm.RunSQL(QStringLiteral(
        "INSERT INTO Event ( NationalID, EventDate, Event ) SELECT Lactation.NationalID, Lactation.CalvingDate, \"CN\" "
        "FROM Lactation WHERE (Lactation.CalvingDate Is Not Null) AND NOT EXISTS (SELECT * FROM Event AS Calvings "
        "WHERE (Calvings.NationalID = Lactation.NationalID) AND (Calvings.EventDate = Lactation.CalvingDate) "
        "AND (Calvings.Event Like \"C%\"))"));
    // Of a cow's calvings on one day, those without a sire go when another has one; if none has a
    // sire, all stay.
    dm.RunSQL(QStringLiteral(
        "DELETE * FROM Event WHERE Event.ID In (SELECT Event.ID FROM Event INNER JOIN Event AS Calvings ON "
        "(Event.EventDate = Calvings.EventDate) AND (Event.NationalID = Calvings.NationalID) WHERE (Event.Event Like \"C%\") "
        "AND (Calvings.Event Like \"C%\") AND (Calvings.SireNationalID Is Not Null) AND (Event.SireNationalID Is Null))"));
    // Adds dry-offs without checking for existing ones; the deletes below take the doubles away.
    dm.RunSQL(QStringLiteral(
        "INSERT INTO Event ( NationalID, EventDate, Event, CalvingDate, CalvingCode, Notes ) SELECT Lactation.NationalID, "
        "Lactation.TerminationDate, Lactation.TerminationCode, Lactation.CalvingDate, Lactation.CalvingCode, \"AUTOGEN\" "
        "FROM Lactation WHERE (Lactation.TerminationDate Is Not Null) AND (Lactation.TerminationCode Like \"D%\")"));
    // Applies to the whole table, not just the generated rows: "DD" becomes "D2", for example. No
    // new code is also an old one, so the order of the pairs does not matter.
    const char *codes[][2] = {{"DP", "D1"}, {"DD", "D2"}, {"DO", "D3"}, {"DL", "D4"}, {"DA", "D5"}};
    for (const auto &code : codes)
        dm.RunSQL(QStringLiteral("UPDATE Event SET Event = \"%1\" WHERE Event = \"%2\"")
                      .arg(QLatin1String(code[1]), QLatin1String(code[0])));
    // A generated dry-off gives way to an unmarked one of the same cow and day, even if the codes
    // differ: a recorded "D1" stays and a generated "D4" goes. Null is tested separately because
    // comparing it with "AUTOGEN" does not yield true.
    dm.RunSQL(QStringLiteral(
        "DELETE * FROM Event WHERE Event.ID In (SELECT Event.ID FROM Event INNER JOIN Event AS DryOff ON "
        "(Event.EventDate = DryOff.EventDate) AND (Event.NationalID = DryOff.NationalID) WHERE (Event.Event Like \"D%\") "
        "AND (DryOff.Event Like \"D%\") AND (Event.Notes=\"AUTOGEN\") AND (DryOff.Notes Is Null Or DryOff.Notes<>\"AUTOGEN\"))"));
    // Two generated dry-offs of one day (two lactations ended that day) keep one.
    dm.RunSQL(QStringLiteral(
        "DELETE * FROM Event WHERE Event.ID In (SELECT Event.ID FROM Event INNER JOIN Event AS DryOff ON "
        "(Event.EventDate = DryOff.EventDate) AND (Event.NationalID = DryOff.NationalID) WHERE (Event.Notes=\"AUTOGEN\") "
        "AND (DryOff.Notes=\"AUTOGEN\") AND (DryOff.ID < Event.ID))"));
    // Must follow both deletes, which rely on the mark. From here on the generated rows count as
    // recorded ones, so a second run drops its own copies in their favour.
    dm.RunSQL(QStringLiteral("UPDATE Event SET Notes = Null WHERE Notes = \"AUTOGEN\""));
    // The calf is found as a Cow row with this cow as dam and the calving date as birth date; a
    // calving without such a row is left as it is.
    dm.RunSQL(QStringLiteral(
        "UPDATE (Cow INNER JOIN Event ON Cow.NationalID = Event.NationalID) INNER JOIN Cow AS Calf ON "
        "(Calf.DamNationalID = Cow.NationalID) AND (Event.EventDate = Calf.DateOfBirth) "
        "SET Event.SireNationalID = [Calf].[SireNationalID], Event.SireID = [Calf].[SireBullID], Event.CalfSex = \"F\", "
        "Event.CalfSize = \"N\", Event.CalfFate = \"L\", Event.CalfID = [Calf].[CowID], Event.CalfNationalID = [Calf].[NationalID], "
        "Event.Notes = [Calf].[SireName] WHERE (((Left([Event],1))=\"C\"))"));
    // Serves dry-offs that carry no calving date, matching them by cow and termination date; a
    // date already set is kept.
    dm.RunSQL(QStringLiteral(
        "UPDATE Event INNER JOIN Lactation ON (Event.EventDate = Lactation.TerminationDate) AND "
        "(Event.NationalID = Lactation.NationalID) SET Event.CalvingDate = [Lactation].[CalvingDate], "
        "Event.CalvingCode = [Lactation].[CalvingCode] WHERE (((Event.CalvingDate) Is Null) AND ((Event.Event) Like \"D%\"))"));
}

} // namespace qw

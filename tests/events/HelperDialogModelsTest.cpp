/*
 * Tests the rules behind the helper dialogs without opening a window. For the mating pickers, one
 * function builds the SQL and another binds the calculated columns; the tests open the result and
 * read its rows, with a gestation of 283 days passed in. The calf and donor functions take a form,
 * change it in place and return the box that needs attention, None meaning the step was accepted.
 * A form is carried from step to step within a test, so later checks depend on what earlier ones
 * left in it.
 */
#include "EventFixture.h"

#include "core/db/Dataset.h"
#include "events/LegsTreated.h"

#include <memory>

using namespace qw;
using namespace qw::test;

namespace {

// --- mating pickers ----------------------------------------------------------------------------

class MatingPickerLists : public EventPageTest {
protected:
    // The rows a picker would list, with its calculated columns.
    std::unique_ptr<db::Dataset> open(const QString &sql,
                                      const std::function<void(db::Dataset &)> &bind)
    {
        auto matings = dm->NewQuery();
        // The calculated columns are bound before the query opens, so that they are there when the
        // rows are read.
        bind(*matings);
        matings->setSql(sql);
        matings->open();
        return matings;
    }
};

TEST_F(MatingPickerLists, PregnancyTestListsTheServicesOfOneGestation)
{
    const QDate test(2023, 6, 1);
    // A fixed today lets the dates below be worked out by hand.
    farm.setToday(test);
    for (const QDate &served : {QDate(2022, 8, 21), QDate(2022, 8, 22), QDate(2023, 4, 20)})
        farm.addEvent({.nationalId = sample.dry,
                       .date = served,
                       .code = "MA",
                       .sireId = "AIBULL",
                       .sireNationalId = sample.aiBull});
    // A sire no longer in the team is not offered.
    farm.addEvent(
        {.nationalId = sample.dry, .date = QDate(2023, 5, 1), .code = "MN", .sireId = "GONE"});
    MatingPickRequest request{.nationalId = sample.dry, .eventDate = test};
    auto rows = open(PregTestMatingsSql(request, 283),
                     [&](db::Dataset &d) { BindPregTestMatingFields(d, test, 283); });
    // Two of the four events are left: the service of 21 August is 284 days before the test, one
    // too many, and GONE is not an available sire.
    ASSERT_EQ(rows->recordCount(), 2);
    rows->first();
    EXPECT_EQ(rows->asDate("EventDate"), QDate(2023, 4, 20)); // newest first
    const PickedMating picked = PickedMatingOf(*rows);
    EXPECT_EQ(picked.displayName, "AIBULL");
    EXPECT_EQ(picked.sireName, "Artie");
    // 20 April to 1 June is 42 days, which is 6 weeks.
    EXPECT_EQ(picked.weeksInCalf, 6);
    // 20 April 2023 plus 283 days.
    EXPECT_EQ(rows->asDate("ExCalvingDate"), QDate(2024, 1, 28));
    rows->last();
    EXPECT_EQ(rows->asDate("EventDate"), QDate(2022, 8, 22)); // 283 days before, not 284
}

TEST_F(MatingPickerLists, AGroupListsTheJoiningsOfItsCowsOnce)
{
    const QDate joined = today().addDays(-30);
    for (const QString &cow : {sample.inMilk, sample.dry})
        farm.addEvent({.nationalId = cow,
                       .date = joined,
                       .code = "MA",
                       .sireId = "AIBULL",
                       .sireNationalId = sample.aiBull});
    listCows({4, 5});
    // No cow is named in the request, so the joinings are taken from the cows in the list.
    auto rows = open(PregTestMatingsSql({.eventDate = today()}, 283),
                     [&](db::Dataset &d) { BindPregTestMatingFields(d, today(), 283); });
    // Cow 4's own service of 20 days ago, and the joining of both cows 30 days ago.
    ASSERT_EQ(rows->recordCount(), 2);
    rows->last();
    EXPECT_EQ(rows->asDate("EventDate"), joined);
    // 30 days are 4 weeks and 2 days, shown as 4.
    EXPECT_EQ(rows->asInteger("WeeksInCalf"), 4);
}

TEST_F(MatingPickerLists, CalvingListsTheServicesThatMayHaveLedToIt)
{
    const QDate calved = today();
    // Expected to calve 2 days before, 95 days before, and 5 days after.
    for (int daysBack : {283 + 2, 283 + 95, 283 - 5})
        farm.addEvent({.nationalId = sample.dry,
                       .date = calved.addDays(-daysBack),
                       .code = "MA",
                       .sireId = "AIBULL",
                       .sireNationalId = sample.aiBull});
    MatingPickRequest request{.nationalId = sample.dry,
                              .eventDate = calved,
                              .code = "CN",
                              .expectedCalving = calved.addDays(5)};
    // Calving is today and was expected in 5 days, hence 5 days early.
    EXPECT_EQ(CalvingPickerMessage(request),
              "Cow Has Calved 5 Days Earlier Than Expected Calving Date");
    auto rows = open(CalvingMatingsSql(request, 283),
                     [&](db::Dataset &d) { BindCalvingMatingFields(d, calved, 283); });
    // The service that would make the calving 95 days late is left out.
    ASSERT_EQ(rows->recordCount(), 2);
    rows->first();
    // Newest service first: served 278 days ago, 5 short of 283. The next was served 285 days ago,
    // 2 over.
    EXPECT_EQ(rows->asString("DaysOut"), "5 Days Early");
    rows->next();
    EXPECT_EQ(rows->asString("DaysOut"), "2 Days Late");

    // An abortion: the services of the last gestation length before it.
    request.code = "CA";
    EXPECT_EQ(CalvingPickerMessage(request), "Cow Has Aborted, Please Select Correct Mating");
    rows = open(CalvingMatingsSql(request, 283),
                [&](db::Dataset &d) { BindCalvingMatingFields(d, calved, 283); });
    // Only the service 278 days back falls within 283 days; those of 285 and 378 days do not.
    EXPECT_EQ(rows->recordCount(), 1);

    // Negative counts are early and positive ones late. A gestation early still gets a text, while
    // 284 days late gives none.
    EXPECT_EQ(DaysOutText(0), "Due");
    EXPECT_EQ(DaysOutText(-283), "283 Days Early");
    EXPECT_EQ(DaysOutText(284), "");
}

// --- calf details ------------------------------------------------------------------------------

using CalfDetails = EventPageTest;

TEST_F(CalfDetails, StudDetailsFromTheDamsStudOrTheDefaults)
{
    // The calf below matches this row by breed, and its dam's stud name begins with GLEN.
    dm->RunSQL("INSERT INTO Stud (Herdcode, Breed, Name, Stud, Tattoo) VALUES "
               "('1234567', 'HXHX', 'Glen Stud', 'GLEN', 'GL')");
    CalfDetailsForm calf{.calfId = "31",
                         .breed = "HXHX",
                         .name = "Bella",
                         .damStudName = "GLENVIEW DOT",
                         .sexLetter = "F"};
    EXPECT_EQ(ActivateCalf(calf), CalfFocus::Name);
    EXPECT_EQ(LeaveCalfName(calf), CalfFocus::None);
    // Leaving the name builds both texts: the stud prefix with the calf's name, and the tattoo
    // prefix with the calf's id.
    EXPECT_EQ(calf.studName, "GLEN Bella");
    EXPECT_EQ(calf.tattoo, "GL 31");

    // Another breed: the farm's defaults, when set.
    calf.breed = "JXJX";
    GetStudDetail(calf);
    // No stud row fits JXJX and no default is set yet, so the GLEN texts are cleared, not kept.
    EXPECT_EQ(calf.studName, "");
    EXPECT_EQ(calf.tattoo, "");
    WriteConfig("Settings", "DefaultStud", "HOME");
    WriteConfig("Settings", "DefaultTattoo", "HM");
    GetStudDetail(calf);
    EXPECT_EQ(calf.studName, "HOME Bella");
    EXPECT_EQ(calf.tattoo, "HM 31");
}

TEST_F(CalfDetails, NamesAndIdsTheDialogRefuses)
{
    CalfDetailsForm calf{.calfId = "31", .name = "Daisy", .sexLetter = "F"};
    // Daisy is already the name of cow 4.
    prompts.expectInformation("Name Used.");
    EXPECT_EQ(LeaveCalfName(calf), CalfFocus::Name);
    WriteConfig("Settings", "DuplicateNames", "Y");
    // With duplicates allowed the same name passes, and no message is queued because none may
    // appear.
    EXPECT_EQ(LeaveCalfName(calf), CalfFocus::None);

    struct Case {
        const char *nlis;
        bool passes;
    };
    // Lengths of 0, 8, 15 and 16 characters pass, and 10 does not.
    for (const Case &c : {Case{"", true}, Case{"982A1234", true}, Case{"982A123456", false},
                          Case{"982A12345678901", true}, Case{"982A123456789012", true}}) {
        calf.nlis = c.nlis;
        if (!c.passes)
            prompts.expectInformation("Incorrect ID entered. NLIS ID must be at least 15 digits or "
                                      "clear to continue.");
        EXPECT_EQ(LeaveCalfNlis(calf) == CalfFocus::None, c.passes) << c.nlis;
    }

    // A heifer needs no name; a bull calf does.
    calf.nlis.clear();
    calf.name.clear();
    EXPECT_EQ(SaveCalf(calf), CalfFocus::None);
    calf.sexLetter = "M";
    prompts.expectInformation("Bull Must Have A Stud Name.");
    EXPECT_EQ(SaveCalf(calf), CalfFocus::StudName);
    calf.studName = "Bruno";
    EXPECT_EQ(ActivateCalf(calf), CalfFocus::Breed);
}

// --- the donor and the legs --------------------------------------------------------------------

TEST_F(CalfDetails, DonorDialogSavesOnlyADonorWithARecoveryDate)
{
    farm.addCow({.cowId = 30, .name = "Donna"});
    // Each step supplies what the previous one lacked, which fixes the order of the checks: herd,
    // donor id, a cow that exists, then the recovery date.
    DonorSelection donor;
    prompts.expectInformation("No Donor selected.");
    EXPECT_EQ(SaveDonor(donor), DonorFocus::Herd);
    donor.cowId = "30";
    prompts.expectInformation("Please select Donor herd.");
    EXPECT_EQ(SaveDonor(donor), DonorFocus::Herd);
    // Emptied again so that a herd without an id can be tried.
    donor.cowId.clear();
    donor.herd = "1234567";
    prompts.expectInformation("Please enter Donor ID.");
    EXPECT_EQ(SaveDonor(donor), DonorFocus::DonorId);
    donor.cowId = "99";
    prompts.expectInformation("Donor Not Found.");
    EXPECT_EQ(SaveDonor(donor), DonorFocus::DonorId);
    donor.cowId = "30";
    prompts.expectInformation("No Embryo Recovery Date Entered.");
    EXPECT_EQ(SaveDonor(donor), DonorFocus::RecoveryDate);
    // The name is filled in as soon as the donor is found, although this save was refused for want
    // of a date.
    EXPECT_EQ(donor.name, "Donna");
    donor.recovery = today();
    EXPECT_EQ(SaveDonor(donor), DonorFocus::None);
    EXPECT_TRUE(donor.complete());
    // Cancelling after a good save still drops the donor, so a complete selection does not survive
    // it.
    CancelDonor(donor);
    EXPECT_FALSE(donor.complete());
}

TEST(LegsTreated, TheTickedLegsInOrder)
{
    // The first flag gives FL and the fourth BR. With no leg ticked the brackets remain, so the
    // text is never empty.
    EXPECT_EQ(LegsTreatedText(true, false, false, true), "[FL BR]");
    EXPECT_EQ(LegsTreatedText(false, false, false, false), "[]");
    EXPECT_EQ(LegsTreatedText(true, true, true, true), "[FL FR BL BR]");
}

} // namespace

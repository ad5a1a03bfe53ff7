/*
 * Checks the cow editor's rules without a window. Each test gets a form from ForAdd or ForEdit,
 * changes its fields as typing would, and passes it to the Leave checks, to SaveCow or to both.
 * The returned field is the verdict: None means accepted, and another value names the box at
 * fault. A message the editor is to show has to be queued in prompts before the call that shows
 * it. Results are then read from the form, the tables and the open cow list.
 */
#include "animals/cow/CowEditor.h"
#include "core/Common.h"
#include "animals/cow/CowFixture.h"

namespace qw::test {
namespace {

using F = CowEditorField;

class CowEditorTest : public CowPageTest {
protected:
    // The base fixture has already built the sample farm and opened the cow list. The bull's short
    // code differs from his national id, so a lookup that merely copied the typed code would show.
    // The second herd lets one cow number exist twice.
    CowEditorTest()
    {
        farm.addBull({.nationalId = QStringLiteral("AU0000JJJ"),
                      .bullId = QStringLiteral("JERSEY1"),
                      .name = QStringLiteral("JERSEY ONE"),
                      .breed = QStringLiteral("JJJJ")});
        farm.addHerd({.herdCode = QStringLiteral("7654321"), .name = QStringLiteral("Other")});
    }
};

TEST_F(CowEditorTest, AnAddedCowGetsAMadeUpIdAndBecomesCurrent)
{
    CowEditorForm form = CowEditor::ForAdd(QStringLiteral("1234567"));
    EXPECT_EQ(form.status, QStringLiteral("Dry"));
    form.cowId = QStringLiteral("120");
    EXPECT_EQ(CowEditor::LeaveCowID(form), F::None);
    form.name = QStringLiteral("O'BRIEN");
    form.dateOfBirth = QDate(2022, 7, 20);
    form.sireId = QStringLiteral("JERSEY1");
    form.sireChanged = true;
    EXPECT_EQ(CowEditor::LeaveSire(form), F::None);
    EXPECT_EQ(form.sireNationalId, QStringLiteral("AU0000JJJ"));
    EXPECT_EQ(CowEditor::SaveCow(form, host), F::None);

    // No national id was typed, so one is made: a # sign, 67 as the herd code 1234567 ends, and
    // cow number 120 padded to six digits.
    const QString id = QStringLiteral("#67000120");
    const QVariantMap cow = farm.cow(id);
    ASSERT_FALSE(cow.isEmpty());
    EXPECT_EQ(cow.value(QStringLiteral("Name")), QStringLiteral("O'BRIEN"));
    EXPECT_EQ(cow.value(QStringLiteral("SireNationalID")), QStringLiteral("AU0000JJJ"));
    // The sire's JJJJ gives the first half, JJ; with no dam entered the second half is XX.
    EXPECT_EQ(cow.value(QStringLiteral("Breed")), QStringLiteral("JJXX"));
    EXPECT_EQ(
        count(QStringLiteral("SELECT Count(*) FROM Pedigree WHERE NationalID = '%1'").arg(id)), 1);
    // The test never moves the cow list itself, so the save must have left it on the new cow.
    EXPECT_EQ(dm->qCow.asString(QStringLiteral("NationalID")), id);
    EXPECT_EQ(ReadConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), {}),
              QStringLiteral("Y"));
    // The cow list's count is shown again with her in it, as after an event.
    EXPECT_EQ(host.groupCounts, 1);
}

TEST_F(CowEditorTest, SaveRefusesABadNumberAndANumberHeldInTheChosenHerd)
{
    CowEditorForm form = CowEditor::ForAdd(QStringLiteral("1234567"));
    const QString badNumber =
        QStringLiteral("Cow ID MUST Be A Number Between 1 && 999999, Cow ID Can NOT Start With 0");
    // The refused values are an empty box, zero, a leading zero, one more than the upper limit of
    // 999999, and a number with a letter in it.
    for (const QString &cowId : {QString(), QStringLiteral("0"), QStringLiteral("012"),
                                 QStringLiteral("1000000"), QStringLiteral("1A")}) {
        form.cowId = cowId;
        prompts.expectInformation(badNumber);
        EXPECT_EQ(CowEditor::SaveCow(form, host), F::CowId) << qPrintable(cowId);
    }
    form.cowId = QStringLiteral("4");
    prompts.expectInformation(QStringLiteral("Cow ID Used"));
    EXPECT_EQ(CowEditor::SaveCow(form, host), F::CowId);

    // Editing: moving cow 5 into a herd that has a cow 5 is refused too.
    farm.addCow({.herdCode = QStringLiteral("7654321"), .cowId = 5});
    // The cow list holds herd 1234567 alone, so this finds the sample's cow 5 and not the one just
    // added to the other herd.
    select(5);
    CowEditorForm edit = CowEditor::ForEdit(dm->qCow);
    edit.herdCode = QStringLiteral("7654321");
    prompts.expectInformation(QStringLiteral("Cow ID Used"));
    EXPECT_EQ(CowEditor::SaveCow(edit, host), F::CowId);
    // A refused save must write nothing, so she is still in her old herd.
    EXPECT_EQ(farm.cow(sample.dry).value(QStringLiteral("HerdCode")), QStringLiteral("1234567"));
}

TEST_F(CowEditorTest, EditingKeepsTheStoredBreedUntilAParentIsLookedUp)
{
    // The breed is written straight to the table, past the editor, so a save that worked it out
    // afresh from her parents would not go unnoticed.
    dm->RunSQL(
        QStringLiteral("UPDATE Cow SET Breed = 'AYAY' WHERE NationalID = '%1'").arg(sample.dry));
    dm->qCow.refresh();
    select(5);
    CowEditorForm form = CowEditor::ForEdit(dm->qCow);
    EXPECT_EQ(form.breed, QStringLiteral("AYAY"));
    EXPECT_EQ(form.cowId, QStringLiteral("5"));
    form.name = QStringLiteral("DAISY O'DAY");
    EXPECT_EQ(CowEditor::SaveCow(form, host), F::None);
    EXPECT_EQ(farm.cow(sample.dry).value(QStringLiteral("Breed")), QStringLiteral("AYAY"));
    EXPECT_EQ(farm.cow(sample.dry).value(QStringLiteral("Name")), QStringLiteral("DAISY O'DAY"));
}

TEST_F(CowEditorTest, AParentNotFoundLeavesNoHiddenNationalId)
{
    farm.addCow({.nationalId = QStringLiteral("DAM000001"),
                 .herdCode = QStringLiteral("7654321"),
                 .cowId = 77,
                 .name = QStringLiteral("OTHERDAM"),
                 .breed = QStringLiteral("JJJJ")});
    CowEditorForm form = CowEditor::ForAdd(QStringLiteral("1234567"));
    // A real bull's id is planted behind a code that matches no bull. If the failed lookup left it
    // there, the cow could be saved with a sire who is not the one on screen.
    form.sireNationalId = QStringLiteral("AU0000JJJ");
    form.sireId = QStringLiteral("NOBULL'S");
    form.sireChanged = true;
    prompts.expectInformation(QStringLiteral("Sire Not Found."));
    EXPECT_EQ(CowEditor::LeaveSire(form), F::Sire);
    EXPECT_TRUE(form.sireNationalId.isEmpty());
    EXPECT_TRUE(form.sireChanged);

    // The dam is only in another herd than the one chosen.
    form.damNationalId = QStringLiteral("DAM000001");
    form.damId = QStringLiteral("77");
    form.damChanged = true;
    prompts.expectInformation(QStringLiteral("Dam Not Found."));
    EXPECT_EQ(CowEditor::LeaveDam(form), F::DamId);
    EXPECT_TRUE(form.damNationalId.isEmpty());

    // Changing the dam's herd is enough for the same number 77 to be found; the cow's own herd
    // stays as it was.
    form.damHerdCode = QStringLiteral("7654321");
    EXPECT_EQ(CowEditor::LeaveDam(form), F::None);
    EXPECT_EQ(form.damNationalId, QStringLiteral("DAM000001"));
    EXPECT_EQ(form.damName, QStringLiteral("OTHERDAM"));
    // This is the mirror of a sire without a dam: the unknown sire gives XX and the dam's JJJJ
    // gives JJ.
    EXPECT_EQ(form.breed, QStringLiteral("XXJJ"));
}

TEST_F(CowEditorTest, DuplicateNamesAreRefusedUnlessTheSettingAllowsThem)
{
    farm.addCow({.cowId = 90, .name = QStringLiteral("BELLA")});
    dm->qCow.refresh();
    CowEditorForm form = CowEditor::ForAdd(QStringLiteral("1234567"));
    form.name = QStringLiteral("BELLA");
    prompts.expectInformation(QStringLiteral("Name Used."));
    EXPECT_EQ(CowEditor::LeaveName(form), F::Name);

    select(90);
    CowEditorForm edit = CowEditor::ForEdit(dm->qCow);
    EXPECT_EQ(CowEditor::LeaveName(edit), F::None); // her own name

    WriteConfig(QStringLiteral("Settings"), QStringLiteral("DuplicateNames"), QStringLiteral("Y"));
    // The same form was refused above, so the setting alone makes the difference.
    EXPECT_EQ(CowEditor::LeaveName(form), F::None);
}

} // namespace
} // namespace qw::test

/*
 * Holds the rules of the cow editor as static functions working on a form passed by reference, so
 * the form carries everything from one call to the next. ForAdd or ForEdit fills it; as a box is
 * left, the matching check runs and names the box to go back to, or None. The sire and dam lookups
 * also write the hidden national IDs and breeds, from which the cow's own breed is computed.
 * SaveCow tests the number once more, writes inside one atomic action, and only after the commit
 * reopens the host's cow list and moves to the saved cow.
 */
#include "animals/cow/CowEditor.h"

#include "animals/cow/CowPorts.h"
#include "core/AtomicAction.h"
#include "core/Common.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/recalc/Recalc.h"
#include "core/transactions/Transactions.h"
#include "platform/Prompter.h"
#include "shell/BreedCode.h"
#include "shell/NextFreeNumber.h"

#include <QRegularExpression>

namespace qw {
namespace {

// The first row of a statement with bound values, every column by name; empty without one.
QVariantMap firstRow(const QString &sql, const QVariantList &values)
{
    // Values are bound by position: the first goes to :p0, the second to :p1, so the statement
    // must number its placeholders in the order of the list.
    auto q = dm->NewQuery();
    q->setSql(sql);
    for (int i = 0; i < values.size(); ++i)
        q->setParam(QStringLiteral("p%1").arg(i), values.at(i));
    q->open();
    QVariantMap row;
    // Only the first row is copied. A found row has an entry for each column even where the value
    // is null, so an empty map means that no row was found.
    if (!q->isEmpty())
        for (const QString &field : q->fieldNames())
            row.insert(field, q->value(field));
    return row;
}

QString textOf(const QVariantMap &row, const char *field)
{
    // A column that is not in the map, as when no row was found, gives an empty string, so callers
    // need no test of their own.
    return row.value(QString::fromLatin1(field)).toString();
}

bool isCowNumber(const QString &text)
{
    // One to six digits with no leading zero, so 1 to 999999: "42" passes, while "042", "0" and
    // "1234567" do not.
    static const QRegularExpression number(QStringLiteral("^[1-9][0-9]{0,5}$"));
    return number.match(text).hasMatch();
}

} // namespace

CowEditorForm CowEditor::ForAdd(const QString &herdCode)
{
    CowEditorForm form;
    form.caption = QStringLiteral("Add Cow");
    form.herdCode = herdCode;
    // The dam is searched by herd and number together, so her herd starts as the new cow's own.
    form.damHerdCode = herdCode;
    form.status = QStringLiteral("Dry");
    return form;
}

CowEditorForm CowEditor::ForEdit(const db::Dataset &cow)
{
    auto text = [&cow](const char *field) { return cow.asString(QString::fromLatin1(field)); };
    CowEditorForm form;
    form.caption = QStringLiteral("Edit Cow");
    form.oldKey = text("NationalID");
    form.cowId = text("CowID");
    form.herdCode = text("HerdCode");
    // The stored copies stay as loaded while the boxes change; LeaveName and LeaveStudName compare
    // with them so that a cow is not refused her own unchanged name.
    form.name = form.storedName = text("Name");
    form.status = text("Status");
    form.dateOfBirth = cow.asDate(QStringLiteral("DateOfBirth"));
    form.purchaseDate = cow.asDate(QStringLiteral("PurchaseDate"));
    form.studName = form.storedStudName = text("StudName");
    form.herdbook = text("Herdbook");
    form.appendix = text("Appendix");
    form.nlisId = text("NLISID");
    form.nlisRf = text("NLISRF");
    form.earTag = text("EarTag");
    form.tattoo = text("Tattoo");
    form.breed = text("Breed");
    form.sireId = text("SireBullID");
    form.sireNationalId = text("SireNationalID");
    form.sireName = text("SireName");
    form.damNationalId = text("DamNationalID");
    // Without a stored dam herd the cow's own herd is used, so that a dam number typed later has a
    // herd to be searched in.
    form.damHerdCode =
        cow.isNull(QStringLiteral("DamHerdCode")) ? form.herdCode : text("DamHerdCode");
    form.damId = text("DamCowID");
    form.damName = text("DamName");
    // Both parents' breeds are fetched now because recalcBreed needs the pair: when only the sire
    // is changed later, the dam's breed must already be in the form. A parent that is not found
    // leaves the breed empty.
    if (!form.sireNationalId.isEmpty())
        form.sireBreed =
            textOf(firstRow(QStringLiteral("SELECT Breed FROM Bull WHERE NationalID = :p0"),
                            {form.sireNationalId}),
                   "Breed");
    if (!form.damNationalId.isEmpty())
        form.damBreed =
            textOf(firstRow(QStringLiteral("SELECT Breed FROM Cow WHERE NationalID = :p0"),
                            {form.damNationalId}),
                   "Breed");
    return form;
}

void CowEditor::recalcBreed(CowEditorForm &form)
{
    // Replaces the form's breed whatever it held, so it may run only after a parent or the dam's
    // herd was dealt with, not on loading.
    form.breed = CalcBreed(form.sireBreed, form.damBreed);
}

CowEditorField CowEditor::LeaveCowID(CowEditorForm &form)
{
    // In edit mode the number is not tested on leaving the box; SaveCow tests it in both modes.
    if (!form.adding() || form.cowId.isEmpty())
        return CowEditorField::None;
    // NextFreeNumber is given the wished number, and any other number in return is taken to mean
    // that the wished one is used. With "12" typed and "13" returned, the box is emptied; the 13
    // is not offered.
    if (NextFreeNumber(form.herdCode, QStringLiteral("Cow"), form.cowId) != form.cowId) {
        prompter().information(QStringLiteral("Cow ID Used"));
        form.cowId.clear();
        return CowEditorField::CowId;
    }
    return CowEditorField::None;
}

CowEditorField CowEditor::LeaveSire(CowEditorForm &form)
{
    // Without typing nothing runs, so just passing through the box leaves the sire and the breed
    // as they were.
    if (!form.sireChanged)
        return CowEditorField::None;
    CowEditorField focus = CowEditorField::None;
    if (form.sireId.isEmpty()) {
        form.sireNationalId.clear();
        form.sireName.clear();
        form.sireBreed.clear();
        form.sireChanged = false;
    } else {
        // A bull is found by his BullID alone; no herd takes part, unlike the dam's lookup.
        const QVariantMap bull =
            firstRow(QStringLiteral("SELECT NationalID, Name, Breed FROM Bull WHERE BullID = :p0"),
                     {form.sireId});
        // The typed ID and the flag both stay, so the farmer can correct the ID and the lookup
        // runs again when the box is next left.
        if (bull.isEmpty()) {
            form.sireNationalId.clear();
            form.sireName.clear();
            form.sireBreed.clear();
            prompter().information(QStringLiteral("Sire Not Found."));
            focus = CowEditorField::Sire;
        } else {
            form.sireNationalId = textOf(bull, "NationalID");
            form.sireName = textOf(bull, "Name");
            form.sireBreed = textOf(bull, "Breed");
            form.sireChanged = false;
        }
    }
    // Reached after a found, a missing and an emptied sire alike, so the breed never rests on a
    // sire that was just cleared.
    recalcBreed(form);
    return focus;
}

CowEditorField CowEditor::LeaveDam(CowEditorForm &form)
{
    if (!form.damChanged)
        return CowEditorField::None;
    CowEditorField focus = CowEditorField::None;
    if (form.damId.isEmpty()) {
        form.damNationalId.clear();
        form.damName.clear();
        form.damBreed.clear();
        form.damChanged = false;
    } else {
        // The number is bound as an integer. Text that does not convert, such as "A12", skips the
        // query and is handled as a dam that was not found.
        bool numeric = false;
        const qint64 number = form.damId.toLongLong(&numeric);
        const QVariantMap dam =
            numeric ? firstRow(QStringLiteral("SELECT NationalID, Name, StudName, Breed FROM Cow "
                                              "WHERE HerdCode = :p0 AND CowID = :p1"),
                               {form.damHerdCode, number})
                    : QVariantMap();
        if (dam.isEmpty()) {
            form.damNationalId.clear();
            form.damName.clear();
            form.damBreed.clear();
            prompter().information(QStringLiteral("Dam Not Found."));
            focus = CowEditorField::DamId;
        } else {
            form.damNationalId = textOf(dam, "NationalID");
            // The stud name is preferred, and a null one, not merely an empty one, makes the plain
            // name take its place.
            form.damName = dam.value(QStringLiteral("StudName")).isNull() ? textOf(dam, "Name")
                                                                          : textOf(dam, "StudName");
            form.damBreed = textOf(dam, "Breed");
            form.damChanged = false;
        }
    }
    recalcBreed(form);
    return focus;
}

void CowEditor::LeaveDamHerd(CowEditorForm &form)
{
    // Works from the breeds already in the form; the dam herself is read again only by LeaveDam,
    // when damChanged is set.
    recalcBreed(form);
}

void CowEditor::TakeSire(CowEditorForm &form, const QString &bullId, const QString &nationalId,
                         const QString &name, const QString &breed)
{
    form.sireId = bullId;
    form.sireNationalId = nationalId;
    form.sireName = name;
    form.sireBreed = breed;
    // The values come from the chosen bull, so the pending lookup is dropped: LeaveSire then
    // returns at once instead of searching by the ID.
    form.sireChanged = false;
    recalcBreed(form);
}

namespace {

bool duplicatesAllowed()
{
    // Only an exact "Y" allows duplicates; a setting that is absent reads as the empty default and
    // so does not.
    return ReadConfig(QStringLiteral("Settings"), QStringLiteral("DuplicateNames"), QString())
           == QLatin1String("Y");
}

} // namespace

CowEditorField CowEditor::LeaveName(CowEditorForm &form)
{
    // Only the edited cow's own name is exempt: in add mode every name is tested.
    if (form.name.isEmpty() || (!form.adding() && form.name == form.storedName)
        || duplicatesAllowed())
        return CowEditorField::None;
    // A refused name stays in the box to be changed, unlike a used number, which LeaveCowID
    // empties.
    return dm->CheckUsed(QStringLiteral("Cow"), QStringLiteral("Name"), form.name,
                         QStringLiteral("Name Used."))
               ? CowEditorField::Name
               : CowEditorField::None;
}

CowEditorField CowEditor::LeaveStudName(CowEditorForm &form)
{
    // The tests on the form come first, so the setting and the database are read only for a stud
    // name that needs checking.
    if (form.studName.isEmpty() || (!form.adding() && form.studName == form.storedStudName)
        || duplicatesAllowed())
        return CowEditorField::None;
    return dm->CheckUsed(QStringLiteral("Cow"), QStringLiteral("StudName"), form.studName,
                         QStringLiteral("Stud Name Used."))
               ? CowEditorField::StudName
               : CowEditorField::None;
}

CowEditorField CowEditor::SaveCow(CowEditorForm &form, CowHost &host)
{
    if (!isCowNumber(form.cowId)) {
        prompter().information(QStringLiteral(
            "Cow ID MUST Be A Number Between 1 && 999999, Cow ID Can NOT Start With 0"));
        return CowEditorField::CowId;
    }
    // The pattern has limited the text to six digits, so the conversion cannot overflow.
    const int number = form.cowId.toInt();
    // Two cows of one herd with one number could not be told apart: refused in both modes.
    if (!firstRow(QStringLiteral("SELECT NationalID FROM Cow WHERE HerdCode = :p0 AND CowID = :p1 "
                                 "AND NationalID <> :p2"),
                  {form.herdCode, number, form.adding() ? QString() : form.oldKey})
             .isEmpty()) {
        prompter().information(QStringLiteral("Cow ID Used"));
        return CowEditorField::CowId;
    }
    // An edited cow keeps her key, while an added one gets hers from AddCow; the steps below need
    // the final key in either case.
    QString nationalId = form.oldKey;
    // Everything up to commit() belongs to this action. An exception on the way skips the commit
    // and also the setting and the list refresh after it.
    AtomicAction action;
    if (form.adding())
        nationalId = TTransactions::AddCow(
            QString(), form.herdCode, number, number, form.name, form.status, form.dateOfBirth,
            form.purchaseDate, form.breed, form.studName, form.nlisId, form.nlisRf, form.herdbook,
            form.appendix, form.earTag, form.tattoo, form.sireNationalId, form.damNationalId,
            QString(), false);
    else
        TTransactions::UpdateCow(nationalId, form.herdCode, form.name, form.status,
                                 form.dateOfBirth, form.purchaseDate, form.breed, form.studName,
                                 form.nlisId, form.nlisRf, form.herdbook, form.appendix,
                                 form.earTag, form.tattoo, form.sireNationalId, form.damNationalId);
    // The ages at her weighings depend on the date of birth, which this save may have changed, so
    // they are worked out after the cow is written and before the commit.
    TTransactions::CalcWeightsAIM(nationalId, form.dateOfBirth);
    HerdRecalc(*dm, dm->gaugeProgress()).BuildSinglePedigree(nationalId);
    action.commit();
    // Set after the commit, so a save that failed does not ask for the groups to be recalculated.
    WriteConfig(QStringLiteral("Settings"), QStringLiteral("RecalcGroups"), QStringLiteral("Y"));
    db::Dataset &cows = host.Cows();
    // The list is read again before LocateCow, because a cow just added is not among the rows
    // loaded earlier.
    cows.close();
    cows.open();
    host.LocateCow(form.herdCode, QStringLiteral("CowID"), form.cowId);
    // The cow list now holds her (or no longer does): its count shows it, as after an event.
    host.ShowGroupCount();
    return CowEditorField::None;
}

} // namespace qw

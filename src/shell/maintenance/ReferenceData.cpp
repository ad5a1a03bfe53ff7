/*
 * Keeps the rows of the Staff, Herd, UserStatus and VetCheck tables in step with the rows
 * elsewhere that carry their keys. A save checks the form, has keyFree look for another row with
 * the new key, and then writes inside atomically; a delete puts its questions and refusals before
 * its action opens. The herd rename is the exception, since ChangeHerdcode can still refuse it
 * inside the action. UserStatus and VetCheck share saveWord and deleteWord, which rely on each
 * table having a key column of the same name as the table.
 */
#include "shell/maintenance/ReferenceData.h"

#include "core/AtomicAction.h"
#include "core/KeyRenames.h"
#include "core/Tdm.h"
#include "core/db/Jet.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QRegularExpression>

namespace qw {

namespace {

using Answer = Prompter::Answer;

// An empty field becomes an invalid QVariant, which is bound as Null, so a blank entry is not
// stored as empty text.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void exec(Tdm &data, const QString &sql, const QVariantList &params)
{
    db::jet::exec(data.db, sql, params);
}

bool exists(Tdm &data, const QString &sql, const QVariant &value)
{
    db::Statement statement = db::jet::prepare(data.db, sql);
    // Parameters are numbered from 1, unlike result columns, which are read from 0.
    statement.bind(1, value);
    return statement.step();
}

// Runs the statements of one user action whole or not at all.
void atomically(Tdm &data, const std::function<void()> &work)
{
    AtomicAction action(data);
    work();
    // Reached whenever work returns, also by an early return inside it; only an exception skips
    // the commit. Work that must be undone therefore has to throw, not return.
    action.commit();
}

// A rename or addition to a key another row holds is refused. A change of letter case only is
// the same row.
bool keyFree(Tdm &data, const QString &table, const QString &field, const EditForm &form,
             const QString &key)
{
    // Without this test a rename from "ab" to "AB" could find the row being edited and be refused
    // as a duplicate of itself. An addition has no row of its own, so it always goes on to the
    // query.
    if (!form.adding() && QString::compare(key, form.oldKey, Qt::CaseInsensitive) == 0)
        return true;
    if (!exists(data, QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(field, table), key))
        return true;
    prompter().information(kIdAlreadyUsed);
    return false;
}

} // namespace

bool SaveStaff(Tdm &data, const StaffForm &form)
{
    if (form.id.isEmpty()) {
        prompter().information(QStringLiteral("No Staff ID Entered."));
        return false;
    }
    if (!keyFree(data, QStringLiteral("Staff"), QStringLiteral("StaffID"), form, form.id))
        return false;
    // The checks above have passed, so the lambda only writes. Its return after the insert ends
    // the lambda, not SaveStaff, and the commit still follows.
    atomically(data, [&] {
        if (form.adding()) {
            exec(data, QStringLiteral("INSERT INTO Staff (StaffID, StaffName) VALUES (?, ?)"),
                 {form.id, textOrNull(form.name)});
            return;
        }
        // Both updates look rows up by form.oldKey. Renaming "AB" to "CD" turns StaffID "AB" into
        // "CD" in Event and then in Staff; the shared action keeps events from naming a member who
        // is not there if the second statement fails.
        if (form.keyChanged(form.id))
            exec(data, QStringLiteral("UPDATE Event SET StaffID = ? WHERE StaffID = ?"),
                 {form.id, form.oldKey});
        exec(data, QStringLiteral("UPDATE Staff SET StaffID = ?, StaffName = ? WHERE StaffID = ?"),
             {form.id, textOrNull(form.name), form.oldKey});
    });
    return true;
}

bool DeleteStaff(Tdm &data, const QString &staffId)
{
    if (prompter().yesNo(Risk::Destructive,
                         QStringLiteral("Are you sure you wish to DELETE Staff ID : ") + staffId)
        != Answer::Yes)
        return false;
    atomically(data, [&] {
        exec(data, QStringLiteral("DELETE * FROM Staff WHERE StaffID = ?"), {staffId});
    });
    return true;
}

bool SaveHerd(Tdm &data, const HerdForm &form, Progress &progress)
{
    if (form.code.isEmpty()) {
        prompter().information(QStringLiteral("No Herd Code Entered."));
        return false;
    }
    // The star lets an empty postcode pass, which is stored as Null below; "30a0" is refused
    // before anything is written.
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    if (!digits.match(form.postcode).hasMatch()) {
        prompter().information(QStringLiteral("The Postcode must be digits only."));
        return false;
    }
    if (!keyFree(data, QStringLiteral("Herd"), QStringLiteral("HerdCode"), form, form.code))
        return false;
    // The column takes a number, so the text is converted here; without the test for empty text,
    // toInt would turn a blank postcode into 0.
    const QVariant postcode =
        form.postcode.isEmpty() ? QVariant() : QVariant(form.postcode.toInt());
    // The order must match the columns Name, Address1, Address2, Address3, Postcode, Phone in both
    // statements below, because the values are bound by position. The town goes into Address3.
    const QVariantList details{textOrNull(form.name),
                               textOrNull(form.address1),
                               textOrNull(form.address2),
                               textOrNull(form.town),
                               postcode,
                               textOrNull(form.phone)};
    // Carries the result of the rename out of the lambda, whose own return value is not used.
    bool renamed = true;
    atomically(data, [&] {
        if (form.adding()) {
            exec(data,
                 QStringLiteral("INSERT INTO Herd (HerdCode, StateCode, Name, Address1, Address2, "
                                "Address3, Postcode, Phone, LastDPC, Hidden) "
                                "VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 QVariantList{form.code} + details + QVariantList{clock().now(), form.hidden});
            // An insert binds ten columns from nine values: StateCode is the literal 0, then come
            // the code, the six details, the present time for LastDPC and the hidden flag.
            return;
        }
        // ChangeHerdcode runs only when the code changed. When it refuses, the details are not
        // updated either, and the message waits until the action has ended.
        if (form.keyChanged(form.code) && !ChangeHerdcode(data, form.code, form.oldKey, progress)) {
            renamed = false;
            return;
        }
        exec(data,
             QStringLiteral("UPDATE Herd SET HerdCode = ?, Name = ?, Address1 = ?, Address2 = ?, "
                            "Address3 = ?, Postcode = ?, Phone = ?, Hidden = ? WHERE HerdCode = ?"),
             QVariantList{form.code} + details + QVariantList{form.hidden, form.oldKey});
    });
    if (!renamed)
        prompter().information(kIdAlreadyUsed);
    return renamed;
}

bool DeleteHerd(Tdm &data, const QString &herdCode)
{
    if (prompter().yesNo(Risk::Destructive,
                         QStringLiteral("Are you sure you wish to DELETE herd : ") + herdCode)
        != Answer::Yes)
        return false;
    // Checked after the question but before the action, so a herd that still has cows loses
    // nothing. One matching cow is enough to refuse.
    if (exists(data, QStringLiteral("SELECT NationalID FROM Cow WHERE HerdCode = ?"), herdCode)) {
        prompter().information(
            QStringLiteral("This Herd Has Animals Listed And Can Not Be Deleted"));
        return false;
    }
    atomically(data, [&] {
        exec(data, QStringLiteral("DELETE * FROM Herd WHERE HerdCode = ?"), {herdCode});
        exec(data, QStringLiteral("DELETE * FROM HerdTestAvg WHERE HerdCode = ?"), {herdCode});
        // Bulls outlive the herd: their rows stay and only the herd code is cleared, in the same
        // action, so none points to a deleted herd.
        exec(data, QStringLiteral("UPDATE Bull SET HerdCode = Null WHERE HerdCode = ?"),
             {herdCode});
    });
    return true;
}

bool DeleteHerdWithAnimals(Tdm &data, const QString &herdCode)
{
    if (prompter().yesNo(Risk::Destructive,
                         QStringLiteral("Are you sure you wish to DELETE herd ") + herdCode
                             + QStringLiteral("\r\r and all related information"))
        != Answer::Yes) {
        prompter().information(
            QStringLiteral("Probably A Wise Move, Lets Think About It A While Longer"));
        return false;
    }
    atomically(data, [&] {
        // The cows must go before the loop below, which recognises rows to delete by their cow
        // being absent. Run the other way round, it would leave this herd's rows behind.
        exec(data, QStringLiteral("DELETE * FROM Herd WHERE HerdCode = ?"), {herdCode});
        exec(data, QStringLiteral("DELETE * FROM Cow WHERE HerdCode = ?"), {herdCode});
        exec(data, QStringLiteral("DELETE * FROM HerdTestAvg WHERE HerdCode = ?"), {herdCode});
        // Each pair is a table and its column holding the cow's NationalID; InBreed names that
        // column CNationalID. A further table keyed on the cow belongs in this list.
        const QList<std::pair<QString, QString>> orphans{
            {QStringLiteral("Lactation"), QStringLiteral("NationalID")},
            {QStringLiteral("TestDay"), QStringLiteral("NationalID")},
            {QStringLiteral("ABV"), QStringLiteral("NationalID")},
            {QStringLiteral("Event"), QStringLiteral("NationalID")},
            {QStringLiteral("InBreed"), QStringLiteral("CNationalID")},
            {QStringLiteral("Pedigree"), QStringLiteral("NationalID")},
            {QStringLiteral("Workability"), QStringLiteral("NationalID")}};
        for (const auto &[table, field] : orphans) {
            // A database may lack some of these tables, and a delete on a missing one would fail
            // and undo the whole action.
            if (!data.TableExists(table))
                continue;
            // The left join gives Null for Cow.NationalID where no cow matches, and those rows go.
            // The test is not limited to this herd, so rows that had already lost their cow go
            // too.
            exec(data,
                 QStringLiteral("DELETE %1.* FROM %1 LEFT JOIN Cow ON %1.%2 = Cow.NationalID "
                                "WHERE Cow.NationalID Is Null")
                     .arg(table, field),
                 {});
        }
    });
    prompter().information(QStringLiteral("It is done..."));
    return true;
}

namespace {

// A rename of a word key with the tables that carry it, or an addition.
bool saveWord(Tdm &data, const WordForm &form, const QString &table, const QString &insert,
              const QStringList &carriers)
{
    // An empty word is refused without a message; the caller sees only false.
    if (form.word.isEmpty())
        return false;
    // An unchanged word counts as saved, so the dialog can close without a write. The comparison
    // is exact: changing "cull" to "Cull" goes on, passes keyFree and is written.
    if (!form.adding() && form.word == form.oldKey)
        return true;
    if (!keyFree(data, table, table, form, form.word))
        return false;
    atomically(data, [&] {
        if (form.adding()) {
            // The insert text must hold exactly one placeholder, for the word.
            exec(data, insert, {form.word});
            return;
        }
        // The word's own table comes first, then its carriers, each with a column named after the
        // table. For UserStatus this updates UserStatus.UserStatus and then Cow.UserStatus. Only
        // these fixed names are put into the text; the words are bound.
        for (const QString &carrier : QStringList{table} + carriers)
            exec(data, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(carrier, table),
                 {form.word, form.oldKey});
    });
    return true;
}

// Deletes a word; cows that carry it are asked about and lose it.
bool deleteWord(Tdm &data, const QString &table, const QString &word, const QString &question)
{
    // Looked up once, before the delete, and used twice: to decide whether to ask, and whether
    // cows need clearing.
    const bool used =
        exists(data, QStringLiteral("SELECT NationalID FROM Cow WHERE %1 = ?").arg(table), word);
    if (used && prompter().yesNo(Risk::Destructive, question) != Answer::Yes)
        return false;
    atomically(data, [&] {
        exec(data, QStringLiteral("DELETE * FROM %1 WHERE %1 = ?").arg(table), {word});
        if (used)
            exec(data, QStringLiteral("UPDATE Cow SET %1 = Null WHERE %1 = ?").arg(table), {word});
    });
    return true;
}

} // namespace

bool SaveUserStatus(Tdm &data, const WordForm &form)
{
    return saveWord(data, form, QStringLiteral("UserStatus"),
                    QStringLiteral("INSERT INTO UserStatus (UserStatus) VALUES (?)"),
                    {QStringLiteral("Cow")});
}

bool DeleteUserStatus(Tdm &data, const QString &userStatus)
{
    // This question comes every time; deleteWord asks a second one only when cows carry the
    // status.
    if (prompter().yesNo(Risk::Destructive, QStringLiteral("Are You Sure?")) != Answer::Yes)
        return false;
    return deleteWord(data, QStringLiteral("UserStatus"), userStatus,
                      QStringLiteral("Cows are listed with this User Status.\r\rAre you sure your "
                                     "wish to remove the User Status: ")
                          + userStatus);
}

bool VetCheckFixed(Tdm &data, const QString &reason)
{
    db::Statement statement =
        db::jet::prepare(data.db, QStringLiteral("SELECT Fixed FROM VetCheck WHERE VetCheck = ?"));
    statement.bind(1, reason);
    // A reason not in the table gives no row and counts as not fixed, as does a Null. The test is
    // for non-zero, so True stored as 1 or as -1 both count.
    return statement.step() && statement.value(0).toInt() != 0;
}

bool VetCheckEditable(Tdm &data, const QString &reason)
{
    if (!VetCheckFixed(data, reason))
        return true;
    prompter().information(reason
                           + QStringLiteral(" is required by Quillowen and con not be edited."));
    return false;
}

bool SaveVetCheck(Tdm &data, const WordForm &form)
{
    // The old key is tested, since the stored row is still under it. No message is shown here;
    // VetCheckEditable is the method that shows one.
    if (!form.adding() && VetCheckFixed(data, form.oldKey))
        return false;
    return saveWord(data, form, QStringLiteral("VetCheck"),
                    QStringLiteral("INSERT INTO VetCheck (VetCheck, Fixed) VALUES (?, False)"),
                    {QStringLiteral("Cow"), QStringLiteral("Event")});
}

bool DeleteVetCheck(Tdm &data, const QString &reason)
{
    // Tested before the question, so the user is not asked to confirm a delete that would then be
    // refused.
    if (VetCheckFixed(data, reason)) {
        prompter().information(
            reason + QStringLiteral(" is required by Quillowen and con not be deleted."));
        return false;
    }
    if (prompter().yesNo(Risk::Destructive, QStringLiteral("Delete Vet Check : ") + reason
                                                + QStringLiteral("\r\rAre You Sure?"))
        != Answer::Yes)
        return false;
    return deleteWord(data, QStringLiteral("VetCheck"), reason,
                      QStringLiteral("Cows are listed with this Vet Check.\r\rAre you sure your "
                                     "wish to remove the Vet Check : ")
                          + reason);
}

} // namespace qw

#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace qw {
class Progress;
class Prompter;
class Tdm;
} // namespace qw

// Electronic registration of calves with a breed society, and the upload to the herd-test
// centre, as the upload list sends them.
namespace qw::exports {

// A breed society that takes registrations.
struct Society {
    QString breed;     // "FFFF"
    QString shortName; // "HFAA"
    QString bookName;  // its address-book entry
};
std::optional<Society> societyOfBreed(const QString &breed);
extern const char *const kNoSocietyMessage;

// A row of table Stud: one membership of a breed society.
struct StudRow {
    qint64 id = 0; // 0 for a new stud
    QString herdCode;
    QString memberId;
    QString name;
    QString stud; // the stud prefix
    QString breed;
    QString tattoo;
    QDateTime eReg; // the last registration sent (the time its list was built)
};
StudRow studById(Tdm &dm, qint64 id);
// The messages of the empty fields a registration needs, in order; empty when none.
QStringList studProblems(const StudRow &stud);
// Adds or updates a stud, every value bound. Returns its ID.
qint64 SaveStud(Tdm &dm, const StudRow &stud);
void DeleteStud(Tdm &dm, qint64 id);

// Builds table EReg of the stud's unregistered calves since its last registration. Returns the
// time of the build, which the stud's eReg takes once the registrations went.
QDateTime BuildERegTable(Tdm &dm, const StudRow &stud, Progress *progress = nullptr);

// A calf of the list: its cow number and sex, which name its row.
using CalfKey = QPair<qint64, QString>;
// Builds ERegClean from EReg without the calves the farmer unticked.
void ClearNotToReg(Tdm &dm, const QList<CalfKey> &unticked);

// The row count of a statement.
int GetStats(Tdm &dm, const QString &sql);

// What a registration send did.
struct ERegOutcome {
    bool sent = false;
    QStringList missingIds; // "F : 12" for each calf without an identifier or dam herdbook
    QString file;           // Upload/<herd>.007
    QString body;
};
// Writes the registration file of the ticked calves (the stud prefix cut from their stud names,
// their identifiers moved to the first free slots) and sends it to the society, or with
// toQuillowen to "Ferrowick". Calves without an identifier or a dam herdbook stop it: they are
// listed and nothing is sent. When sent, the stud's eReg becomes builtAt.
ERegOutcome ERegUpload(Tdm &dm, const StudRow &stud, const QDateTime &builtAt,
                       const QList<CalfKey> &unticked, bool toQuillowen, Prompter &prompter,
                       Progress *progress = nullptr);

// The centre upload of the list (its upload tables built): the upload files and the farmer's
// lines zipped and sent to the herd's centre (DPCName), or, when saveTo is not empty, saved as
// that zip. LastDPC becomes the time the tables were built once they went. Returns whether
// something went or was saved.
bool CentreUpload(Tdm &dm, const QString &herdCode, const QDateTime &builtAt, const QString &saveTo,
                  Prompter &prompter, Progress *progress = nullptr);
// Whether the herd's upload goes to a centre (its DPCName set and not "Not Herd Recording").
bool HerdSendsToCentre(Tdm &dm, const QString &herdCode);

} // namespace qw::exports

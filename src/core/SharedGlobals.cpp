/*
 * Defines the program-wide settings with their starting values and the functions that reach them.
 * programFile and dataFile resolve a relative path against ProgramFolder and DataPath, so those
 * folders have to be set first; configFilePath goes through programFile. resetSharedGlobals
 * repeats the starting values by hand, so a new variable or a changed default has to be entered in
 * both places.
 */
#include "core/SharedGlobals.h"

#include "core/FileUtils.h"

namespace qw {

int GestationDays = 0;
int DryPeriodDays = 0;
int LeadFeedDays = 0;

int YearlingAgeMonths = 7;
int HeiferAgeMonths = 15;
int DryAgeMonths = 36;
int NoVisibleOestrusDays = 0;
int RepeatNoVisibleOestrusDays = 0;
int PregTestDueDays = 0;
bool VetCheckAll = false;
int CowNavMode = 0;
int HerdbookMode = 0;
int EventCowLookupMode = 0;

std::array<EventColourPair, 11> EventColourTable;

QStringList GroupValueList;

QDateTime LastReceiptDate;
float LastReceiptPickupDays = 0;
int LastReceiptCows = 0;

QString InternetState;

QString DataPath;
QString UserStateFolder;
QString ProgramFolder;

QString LocalDateFormat = QStringLiteral("d/MM/yyyy");

const std::array<QString, 12> MonthNames = {
    QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
    QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
    QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
    QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};

const std::array<int, 12> MonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const std::array<QString, 12> SQLOperators = {
    QStringLiteral("IN"),       QStringLiteral("BETWEEN"), QStringLiteral(">"),
    QStringLiteral(">="),       QStringLiteral("<"),       QStringLiteral("<="),
    QStringLiteral("LIKE"),     QStringLiteral("NOT IN"),  QStringLiteral("NOT BETWEEN"),
    QStringLiteral("NOT LIKE"), QStringLiteral("IS NULL"), QStringLiteral("IS NOT NULL")};

// Event 1 is at index 0 and event 11 at index 10. Number 0 becomes a huge unsigned index and 12
// becomes index 11; at() throws std::out_of_range for both. The reference leads into the table
// itself, so assigning through it changes the colours for the whole program.
EventColourPair &eventColours(int eventNumber)
{
    return EventColourTable.at(std::size_t(eventNumber - 1));
}

QString programFile(const QString &relativePath)
{
    return resolvePath(ProgramFolder, relativePath);
}

QString dataFile(const QString &relativePath)
{
    return resolvePath(DataPath, relativePath);
}

QString configFilePath()
{
    return programFile(QStringLiteral("Config.Ini"));
}

void resetSharedGlobals()
{
    GestationDays = DryPeriodDays = LeadFeedDays = 0;
    YearlingAgeMonths = 7;
    HeiferAgeMonths = 15;
    DryAgeMonths = 36;
    NoVisibleOestrusDays = RepeatNoVisibleOestrusDays = PregTestDueDays = 0;
    VetCheckAll = false;
    CowNavMode = HerdbookMode = EventCowLookupMode = 0;
    // Every pair falls back to its member defaults, clBlack on clWhite.
    EventColourTable = {};
    GroupValueList.clear();
    LastReceiptDate = QDateTime();
    LastReceiptPickupDays = 0;
    LastReceiptCows = 0;
    InternetState.clear();
    DataPath.clear();
    UserStateFolder.clear();
    ProgramFolder.clear();
    LocalDateFormat = QStringLiteral("d/MM/yyyy");
}

} // namespace qw

/*
 * Holds the farm's database connection, the datasets the windows show and the SQL helpers the rest
 * of the program calls. The constructor gives the datasets their queries and master links and
 * connects their signals; DataModuleCreate then names the database file, and OpenDatabase opens it
 * or makes a new farm. Moving in the herd list filters the cows, and the detail datasets are
 * linked to the current cow or to one another. RunSQL, RunSQLParams and the GetSQL helpers turn a
 * failed statement into a fixed result and note it in swallowed, where an open log can pick it up.
 */
#include "core/Tdm.h"

#include "core/AtomicAction.h"
#include "core/CalcFields.h"
#include "core/Common.h"
#include "core/DatasetCalcFields.h"
#include "core/DateSerial.h"
#include "core/DisplayFormat.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/db/ControlsSuspended.h"
#include "core/db/DatabaseFiles.h"
#include "core/db/Jet.h"
#include "core/db/NewFarm.h"
#include "core/db/RestoreSwap.h"
#include "core/db/Schema.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace qw {

// The destructor of the object this points to sets it back to null, so it does not dangle
// afterwards.
Tdm *dm = nullptr;

namespace {

// Hides the general progress window however a script run ends.
class HideOnExit {
public:
    // A null pointer is allowed and means there is nothing to hide.
    explicit HideOnExit(Progress *progress) : progress_(progress) {}
    ~HideOnExit()
    {
        if (progress_)
            progress_->hide();
    }
    HideOnExit(const HideOnExit &) = delete;
    HideOnExit &operator=(const HideOnExit &) = delete;

private:
    Progress *progress_;
};

// The first row's value of a named field, and the declared type of its column; false when there
// is no row, no such field or the statement fails (a failure is noted in the swallowed failures).
bool firstRowValue(Tdm &dm, const QString &sql, const QString &field, QVariant &value,
                   QString *declaredType = nullptr)
{
    db::Database &db = dm.db;
    // No row and no such field are ordinary answers and give a plain false; only an exception is
    // noted in swallowed. Both look the same to the caller, who has to open a log to tell them
    // apart.
    try {
        db::Statement st = db::jet::prepare(db, sql);
        if (!st.step())
            return false;
        for (int c = 0; c < st.columnCount(); ++c) {
            if (st.columnName(c).compare(field, Qt::CaseInsensitive) == 0) {
                value = st.value(c);
                if (declaredType)
                    *declaredType = st.declaredType(c);
                return true;
            }
        }
    } catch (const std::exception &e) {
        dm.swallowed.note(messageOf(e));
    }
    return false;
}

QStringList readScript(const QString &fileName)
{
    QStringList lines;
    // An unreadable script raises, unlike a refused statement inside it, because then nothing of
    // the script could be run at all.
    if (!text::readLines(fileName, lines))
        throw InOutError(QStringLiteral("Cannot open file \"%1\".").arg(fileName));
    return lines;
}

// A value compared with a column: the quotes a caller may have put at its ends are not part of
// it.
QString unquoted(QString value)
{
    // Each end is tested by itself and loses at most one quote: 'A1' and 'A1 both become A1, and
    // quotes inside the value stay.
    if (value.startsWith(QLatin1Char('\'')))
        value.remove(0, 1);
    if (value.endsWith(QLatin1Char('\'')))
        value.chop(1);
    return value;
}

} // namespace

Tdm::Tdm(QObject *parent) : QObject(parent), silent_(std::make_unique<SilentProgress>())
{
    // CloseDatabase closes the datasets in this list and defineDatasets gives them their date
    // format, so a new dataset member has to be entered here too. The list must be filled before
    // defineDatasets runs, which loops over it.
    datasets_ = {&qCow,          &qHerdList,    &qBull,       &qTeam,      &qEvent,
                 &qLactation,    &qTestDay,     &qLife,       &qWHDrug,    &qLiveweight,
                 &qWeightTarget, &qDefects,     &tbClass,     &qPedigree,  &qPDamLact,
                 &qPGPDLact,     &qPGMDLact,    &qPDamLife,   &qPGPDLife,  &qPGMDLife,
                 &qHerdTestAvg,  &qFactory,     &qReceipt,    &qDrugStock, &qDrugReceipt,
                 &qGroups,       &qStaff,       &qUserStatus, &qStud,      &qBreed,
                 &qReport,       &tbDisease,    &tbOptions,   &tbVetCheck, &qTemp,
                 &qRunSQL,       &qTempStartup, &qPedLact,    &qPedTest,   &tbTemp};
    defineDatasets();
    connectEvents();
}

Tdm::~Tdm()
{
    // Only the object the global points to clears it; destroying a second Tdm leaves the pointer
    // to the first one intact.
    if (dm == this)
        dm = nullptr;
}

void Tdm::defineDatasets()
{
    // The datasets that show the current cow's rows.
    const auto cowDetail = [this](db::Dataset &ds, const QString &sql) {
        // The link field has the same name as the :NationalID parameter in the SQL, so every query
        // passed here has to use that parameter name.
        ds.setSql(sql);
        ds.setMaster(&qCow, QStringList{QStringLiteral("NationalID")});
    };
    qCow.setSql(QStringLiteral("SELECT * FROM Cow"));
    // Sorting a grid on the age in months sorts by birth date: the youngest are the fewest months.
    qCow.addIndex(QStringLiteral("AgeInMonths:A"), QStringLiteral("DateOfBirth:D"));
    qCow.addIndex(QStringLiteral("AgeInMonths:D"), QStringLiteral("DateOfBirth:A"));

    qHerdList.setSql(QStringLiteral(
        "SELECT * FROM Herd WHERE (Hidden = FALSE) or (Hidden = Null) ORDER BY Herdcode"));
    qBull.setSql(QStringLiteral("SELECT * FROM Bull ORDER BY Name"));
    // A null Used counts as nothing used. Without the test the subtraction would give null and
    // hide the stock of a sire that has not been used yet.
    qTeam.setSql(QStringLiteral(
        "SELECT Team.*, IIF(Team.Used Is Null,Team.Stock,Team.Stock-Team.Used) AS StockOnHand "
        "FROM Team ORDER BY Team.Type DESC , Team.DisplayName"));

    // The left joins keep an event whose code, drug, disease or staff member has no entry of its
    // own. Events of one day are ordered by ID, the highest first, so their order does not change
    // from one reading to the next.
    cowDetail(
        qEvent,
        QStringLiteral(
            "SELECT Event.*, EventCodes.Description, EventCodes.EventNumber, DrugStock.ShortName, "
            "DrugStock.Measure, Disease.DiseaseName, Staff.StaffName\n"
            "FROM (((Event LEFT JOIN EventCodes ON Event.Event = EventCodes.Code)\n"
            "LEFT JOIN DrugStock ON Event.DrugID = DrugStock.ProductID)\n"
            "LEFT JOIN Disease ON Event.DiseaseID = Disease.DiseaseID)\n"
            "LEFT JOIN Staff ON Event.StaffID = Staff.StaffID\n"
            "WHERE Event.NationalID = :NationalID\n"
            "ORDER BY Event.EventDate DESC, Event.ID DESC"));

    // A lactation without milk gets null percentages, which show as blank instead of 0 and avoid a
    // division by zero. With 6000 of milk and 240 of fat the result is 240 / 6000 * 100 = 4. The
    // text is shared with the ancestors' lactations below, so a change here reaches both.
    const QString percents = QStringLiteral(
        "IIF(TotalMilk > 0, TotalFatKg / TotalMilk * 100, Null) AS TotalFatPercent, "
        "IIF(TotalMilk > 0, TotalProteinKg / TotalMilk * 100, Null) AS TotalProteinPercent, "
        "IIF(StandardMilk > 0, StandardFatKg / StandardMilk * 100, Null) AS StandardFatPercent, "
        "IIF(StandardMilk > 0, StandardProteinKg / StandardMilk * 100, Null) "
        "AS StandardProteinPercent");
    // Fat weighs 0.4 and protein 0.6: a PIFat of 110 and a PIProtein of 120 give 44 + 72 = 116.
    const QString cpi = QStringLiteral("Round(PIFat * 0.4 + PIProtein * 0.6) AS CPI");
    cowDetail(qLactation,
              QStringLiteral("SELECT Lactation.*, %1, %2\nFROM Lactation\n"
                             "WHERE NationalID = :NationalID\nORDER BY CalvingDate DESC")
                  .arg(percents, cpi));

    qTestDay.setSql(QStringLiteral(
        "SELECT TestDay.*, Milk / 100 * FatPercent AS FatKg, Milk / 100 * ProteinPercent AS "
        "ProteinKg, ROUND(TestDate - CalvingDate) AS Days\nFROM TestDay\n"
        "WHERE NationalID = :NationalID AND CalvingDate = :CalvingDate\nORDER BY TestDate DESC"));
    // The link needs both fields: the cow's ID alone would bring up the test days of all her
    // lactations together. This dataset therefore hangs on the current lactation and not directly
    // on the cow.
    qTestDay.setMaster(&qLactation,
                       QStringList{QStringLiteral("NationalID"), QStringLiteral("CalvingDate")});

    // The lifetime percentages are worked out from the summed kilograms, so a lactation counts in
    // proportion to its milk; averaging the percentages of the lactations would give another
    // figure. Sums without GROUP BY return one row even for a cow without lactations: her null
    // milk fails the > 0 test and both percentages come out as 0.
    cowDetail(
        qLife,
        QStringLiteral(
            "SELECT Sum(TotalMilk) AS LifeMilk, Sum(TotalFatKg) AS LifeFat, "
            "Sum(TotalProteinKg) AS LifeProtein, "
            "IIF(Sum(TotalMilk) > 0, Sum(TotalFatKg) / Sum(TotalMilk) * 100, 0) AS LifeFatPercent, "
            "IIF(Sum(TotalMilk) > 0, Sum(TotalProteinKg) / Sum(TotalMilk) * 100, 0) "
            "AS LifeProteinPercent\nFROM Lactation\nWHERE NationalID = :NationalID"));
    qLife.setDisplayFormat(QStringLiteral("LifeFatPercent"), QStringLiteral("0.00"));
    qLife.setDisplayFormat(QStringLiteral("LifeProteinPercent"), QStringLiteral("0.00"));

    // DrugStock is joined twice under two names because the milk and the meat side can each point
    // to a different product. A cow with neither start date gives no row at all.
    cowDetail(
        qWHDrug,
        QStringLiteral(
            "SELECT Cow.WHMilk AS MilkStart, Cow.DrugSession, DSMilk.WHMilk AS MilkDays, "
            "DSMilk.ShortName AS MilkDrug, Cow.WHMeat AS MeatStart, DSMeat.WHMeat AS MeatDays, "
            "DSMeat.ShortName AS MeatDrug\n"
            "FROM (Cow LEFT JOIN DrugStock AS DSMilk ON Cow.WHMilkDrug = DSMilk.ProductID)\n"
            "LEFT JOIN DrugStock AS DSMeat ON Cow.WHMeatDrug = DSMeat.ProductID\n"
            "WHERE Cow.NationalID = :NationalID AND (Cow.WHMilk Is Not Null OR Cow.WHMeat Is Not Null)"));

    // A gain of 30 over 60 days gives a daily gain of 0.5. Where there is no previous weighing,
    // the difference in days is null, fails the > 0 test and leaves the daily gain null; the same
    // test keeps two weighings on one day from dividing by zero.
    cowDetail(
        qLiveweight,
        QStringLiteral(
            "SELECT Liveweight.*, [WeightDate]-[PrevDate] AS Days, [Weight]-[PrevWeight] AS Gain, "
            "IIF([WeightDate]-[PrevDate]>0,([Weight]-[PrevWeight])/([WeightDate]-[PrevDate]),Null) "
            "AS DailyWeightGain\nFROM Liveweight\nWHERE NationalID = :NationalID\nORDER BY WeightDate"));

    qWeightTarget.setSql(QStringLiteral("SELECT * FROM LiveweightTarget ORDER BY AgeInMonths"));

    cowDetail(qDefects,
              QStringLiteral(
                  "SELECT Defects.*, DefectList.Defect\n"
                  "FROM Defects LEFT JOIN DefectList ON Defects.DefectID = DefectList.DefectID\n"
                  "WHERE Defects.NationalID = :NationalID\nORDER BY Defects.DefectID"));

    cowDetail(tbClass,
              QStringLiteral("SELECT * FROM Classification WHERE NationalID = :NationalID"));

    cowDetail(qPedigree, QStringLiteral("SELECT * FROM Pedigree WHERE NationalID = :NationalID"));

    // The lactations and lifetime sums of the dam, the sire's dam and the dam's dam; the
    // ancestors' IDs are the pedigree row's columns by position.
    const QString ancestorLactations =
        QStringLiteral(
            "SELECT Lactation.*, IIF(TerminationDate IS NULL,Round(Date() - CalvingDate),"
            "Round(TerminationDate - CalvingDate))  AS Days, IIF(Days > 305,305,Days) AS StandardDays, "
            "%1, %2\nFROM Lactation\nWHERE NationalID = :NationalID\nORDER BY CalvingDate DESC")
            .arg(cpi, percents);
    const QString ancestorLife = QStringLiteral(
        "SELECT Sum(TotalMilk) AS LifeMilk, Sum(TotalFatKg) AS LifeFat, "
        "Sum(TotalProteinKg) AS LifeProtein\nFROM Lactation\nWHERE NationalID = :NationalID");
    // Each row ties the two datasets of one ancestor to the pedigree column that holds her ID. The
    // column names carry a position, so a change to the columns of Pedigree has to be followed
    // here.
    const struct {
        db::Dataset *lactations;
        db::Dataset *life;
        const char *idColumn;
    } ancestors[] = {{&qPDamLact, &qPDamLife, "3NationalID"},
                     {&qPGPDLact, &qPGPDLife, "5NationalID"},
                     {&qPGMDLact, &qPGMDLife, "7NationalID"}};
    for (const auto &a : ancestors) {
        // The SQL still asks for NationalID while the pedigree calls the column otherwise, so this
        // link is given as pairs of names and not as the plain list used for the cow's own
        // details.
        const QList<QPair<QString, QString>> link{
            {QStringLiteral("NationalID"), QString::fromLatin1(a.idColumn)}};
        a.lactations->setSql(ancestorLactations);
        a.lactations->setMaster(&qPedigree, link);
        a.life->setSql(ancestorLife);
        a.life->setMaster(&qPedigree, link);
    }

    // SolidsKg and SolidsPercent are sums of the fat and protein figures. SolidsKg uses the names
    // FatKg and ProteinKg given in the same select list, a habit of Access SQL, so those two names
    // cannot be changed alone.
    qHerdTestAvg.setSql(QStringLiteral(
        "SELECT HerdTestAvg.*, [Milk]/100*[FatPercent] AS FatKg, [Milk]/100*[ProteinPercent] AS "
        "ProteinKg, [FatKg]+[ProteinKg] AS SolidsKg, [FatPercent]+[ProteinPercent] AS "
        "SolidsPercent, *\nFROM HerdTestAvg\nORDER BY TestDate DESC"));
    for (const char *f :
         {"FatPercent", "ProteinPercent", "SolidsPercent", "FatKg", "ProteinKg", "SolidsKg"})
        qHerdTestAvg.setDisplayFormat(QString::fromLatin1(f), QStringLiteral("#0.00"));
    qHerdTestAvg.setDisplayFormat(QStringLiteral("Milk"), QStringLiteral("#0.0"));

    qFactory.setSql(QStringLiteral(
        "SELECT FactoryPrice.*, FactoryBands.BandName\n"
        "FROM FactoryPrice LEFT JOIN FactoryBands ON FactoryPrice.BandID = FactoryBands.BandID\n"
        "ORDER BY FactoryPrice.DateFrom DESC, FactoryPrice.BandID"));
    qFactory.setDisplayFormat(QStringLiteral("Volume"), QStringLiteral("$0.000"));

    // The receipt's price is its band's for the period that holds the receipt date; where
    // periods overlap, the one that starts latest, then the row added last, so that a receipt is
    // listed and valued once (the sub-select gives the first of its ordered rows). The volume
    // price is a charge.
    auto price = [](const char *column) {
        // Nz turns "no price for this band and date" into 0. Without it a single missing price
        // would make the whole value of the receipt null.
        return QStringLiteral(
                   "Nz((SELECT P.%1 FROM FactoryPrice AS P WHERE P.BandID = "
                   "FactoryReceipt.BandID AND P.DateFrom <= FactoryReceipt.ReceiptDate AND "
                   "P.DateTo >= FactoryReceipt.ReceiptDate ORDER BY P.DateFrom DESC, P.ID DESC), 0)")
            .arg(QLatin1String(column));
    };
    // These pieces are put together as text and used several times in the query. For 1000 litres
    // at 4% fat and 3% protein they give 40 kg and 30 kg; with prices of 5 and 8 and a volume
    // charge of 0.02 the receipt is worth 200 + 240 - 20 = 420, or 42 cents per litre.
    const QString fatKg = QStringLiteral("FactoryReceipt.Milk * FactoryReceipt.FatPercent / 100");
    const QString proteinKg =
        QStringLiteral("FactoryReceipt.Milk * FactoryReceipt.ProteinPercent / 100");
    const QString fatDollars = fatKg + QStringLiteral(" * ") + price("Fat");
    const QString proteinDollars = proteinKg + QStringLiteral(" * ") + price("Protein");
    const QString milkDollars = QStringLiteral("FactoryReceipt.Milk * ") + price("Volume");
    // The parentheses belong to the value: CentsPerLitre divides this whole text by the milk, and
    // without them only the last term would be divided.
    const QString dollars =
        QStringLiteral("(%1 + %2 - %3)").arg(fatDollars, proteinDollars, milkDollars);
    // AvgMilk is milk per cow and day: 3000 from 100 cows over 2 days gives 15. It is null when
    // the cows or the days are missing or 0, and CentsPerLitre is null in the same way when there
    // is no milk.
    qReceipt.setSql(
        QStringLiteral(
            "SELECT FactoryReceipt.*, FactoryBands.BandName, "
            "IIF(FactoryReceipt.Cows > 0 AND FactoryReceipt.PickupDays > 0, "
            "FactoryReceipt.Milk / FactoryReceipt.Cows / FactoryReceipt.PickupDays, Null) AS AvgMilk, "
            "%1 AS FatKg, %2 AS ProteinKg, %1 + %2 AS SolidsKg, "
            "FactoryReceipt.FatPercent + FactoryReceipt.ProteinPercent AS SolidsPercent, "
            "%3 AS FatDollars, %4 AS ProteinDollars, %5 AS MilkDollars, %6 AS Dollars, "
            "IIF(FactoryReceipt.Milk > 0, %6 / FactoryReceipt.Milk * 100, Null) AS CentsPerLitre\n"
            "FROM FactoryReceipt LEFT JOIN FactoryBands ON FactoryReceipt.BandID = "
            "FactoryBands.BandID\n"
            "ORDER BY FactoryReceipt.ReceiptDate DESC")
            .arg(fatKg, proteinKg, fatDollars, proteinDollars, milkDollars, dollars));
    for (const char *f : {"FatPercent", "ProteinPercent", "SolidsPercent"})
        qReceipt.setDisplayFormat(QString::fromLatin1(f), QStringLiteral("#0.00"));
    for (const char *f : {"Milk", "AvgMilk"})
        qReceipt.setDisplayFormat(QString::fromLatin1(f), QStringLiteral("#0.0"));
    for (const char *f : {"FatKg", "ProteinKg", "SolidsKg"})
        qReceipt.setDisplayFormat(QString::fromLatin1(f), QStringLiteral("###0"));

    qDrugStock.setSql(QStringLiteral("SELECT * FROM DrugStock ORDER BY ShortName"));
    qDrugReceipt.setSql(QStringLiteral("SELECT * FROM DrugReceipt WHERE ProductID = :ProductID "
                                       "ORDER BY PurchaseDate DESC, ID"));
    qDrugReceipt.setMaster(&qDrugStock, QStringList{QStringLiteral("ProductID")});
    qGroups.setSql(QStringLiteral("SELECT * FROM Groups ORDER BY GroupOrder"));
    qStaff.setSql(QStringLiteral("SELECT * FROM Staff ORDER BY StaffID"));
    qUserStatus.setSql(QStringLiteral("SELECT * FROM UserStatus ORDER BY UserStatus"));
    qStud.setSql(QStringLiteral("SELECT * FROM Stud ORDER BY Stud"));
    qBreed.setSql(QStringLiteral("SELECT * FROM Breed ORDER BY Breed"));
    qReport.setSql(QStringLiteral("SELECT * FROM Report"));
    tbDisease.setSql(QStringLiteral("SELECT * FROM Disease"));
    tbOptions.setSql(QStringLiteral("SELECT * FROM Options"));
    tbVetCheck.setSql(QStringLiteral("SELECT * FROM VetCheck"));

    qCow.setDisplayFormat(QStringLiteral("ConditionScore"), QStringLiteral("0.00"));
    // The pages' grids show dates as day/month/two-digit year; the scratch datasets have no
    // fields of their own to format.
    const db::Dataset *scratch[] = {&qTemp, &qRunSQL, &qTempStartup, &qPedLact, &qPedTest, &tbTemp};
    for (db::Dataset *ds : datasets_)
        if (std::find(std::begin(scratch), std::end(scratch), ds) == std::end(scratch))
            ds->setDateDisplayFormat(QStringLiteral("dd/mm/yy"));
    bindCalcFields(*this);
}

void Tdm::connectEvents()
{
    connect(&qHerdList, &db::Dataset::afterScroll, this, &Tdm::herdScrolled);
    connect(&qCow, &db::Dataset::afterScroll, this, &Tdm::ShowCowDetails);
    // Opening the weighings works out the average daily gain and then redraws the chart, while a
    // refresh calls the chart callback alone.
    connect(&qLiveweight, &db::Dataset::afterOpen, this, &Tdm::liveweightOpened);
    connect(&qLiveweight, &db::Dataset::afterRefresh, this, [this] {
        if (onWeightChartRefresh)
            onWeightChartRefresh();
    });
    // The callback is tested when the signal arrives and not when it is connected, so a window can
    // set or clear it at any later time. With none set the signal does nothing.
    auto lactationChart = [this] {
        if (onLactationChartRefresh)
            onLactationChartRefresh();
    };
    connect(&qLactation, &db::Dataset::afterOpen, this, lactationChart);
    connect(&qLactation, &db::Dataset::afterRefresh, this, lactationChart);
    auto testDayChart = [this] {
        if (onTestDayChartRefresh)
            onTestDayChartRefresh();
    };
    connect(&qTestDay, &db::Dataset::afterOpen, this, testDayChart);
    connect(&qTestDay, &db::Dataset::afterRefresh, this, testDayChart);
}

// The cow list shows the current herd's cows of the current group.
void Tdm::herdScrolled()
{
    // An empty herd list, or a herd without a code, leaves the cow filter as it was.
    if (qHerdList.currentRow() < 0 || qHerdList.isNull(QStringLiteral("HerdCode")))
        return;
    // The condition is set before the filter is switched on, so the first time it takes effect it
    // already names the current herd.
    qCow.setFilter(QStringLiteral("HerdCode = ")
                   + QuoteSQL(qHerdList.asString(QStringLiteral("HerdCode"))));
    qCow.setFiltered(true);
}

void Tdm::liveweightOpened()
{
    calc::WeighingSums sums;
    const int daysColumn = qLiveweight.fieldIndex(QStringLiteral("Days"));
    const int gainColumn = qLiveweight.fieldIndex(QStringLiteral("Gain"));
    // Days and Gain are computed columns of the query, so they are looked up by name. If either is
    // absent the sums stay empty; the callback below is still called, which lets the window
    // replace the figure of the cow shown before.
    if (daysColumn >= 0 && gainColumn >= 0) {
        for (int row = 0; row < qLiveweight.recordCount(); ++row)
            sums.add(qLiveweight.value(row, daysColumn), qLiveweight.value(row, gainColumn));
    }
    if (onAverageDailyGain)
        onAverageDailyGain(sums.averageDailyGainText());
    if (onWeightChartRefresh)
        onWeightChartRefresh();
}

// --- connection ----------------------------------------------------------------------------------

QString Tdm::DataFolderFromSetting(const QString &dataLocation, bool *cut)
{
    QString folder = dataLocation;
    // The length test keeps a lone "/" as it is, since cutting it would leave no folder at all.
    while (folder.size() > 1
           && (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))))
        folder.chop(1);
    // The separator before "Data" is part of the test: C:\Farm\Data is cut to C:\Farm, while
    // C:\MyData stays whole. A length above 5 means that something is left after the cut, so a
    // bare \Data is not reduced to an empty text.
    const bool isData = folder.size() > 5
                        && folder.right(4).compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0
                        && (folder.at(folder.size() - 5) == QLatin1Char('\\')
                            || folder.at(folder.size() - 5) == QLatin1Char('/'));
    if (isData)
        folder.chop(5);
    // Reports only that a Data part was cut; dropping trailing separators alone does not count.
    if (cut)
        *cut = isData;
    return folder;
}

void Tdm::DataModuleCreate()
{
    // ProgramFolder has to be set before this, both for finding Config.Ini and as the default data
    // folder.
    const QString location = ReadConfig(QStringLiteral("Settings"), QStringLiteral("DataLocation"),
                                        StripTrailingBackslash(ProgramFolder));
    bool cut = false;
    DataPath = DataFolderFromSetting(location, &cut);
    // The shortened folder is written back, so the setting and DataPath agree from now on.
    if (cut)
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("DataLocation"), DataPath);
    // This only names the file; nothing is opened until OpenDatabase is called.
    SetDB(db::farmDatabasePath(DataPath));
}

void Tdm::SetDB(const QString &databaseFile)
{
    // The old connection and its datasets are closed first, so no dataset goes on showing rows of
    // one file while the name already refers to another.
    CloseDatabase();
    databaseFile_ = databaseFile;
}

void Tdm::OpenDatabase()
{
    if (databaseFile_.isEmpty())
        throw DatabaseError(QStringLiteral("No database file has been set."));
    // A restore cut off while it swapped the farm's files is finished before the farm is read.
    db::finishInterruptedRestore(QFileInfo(databaseFile_).absolutePath());
    // The file is inspected only after an interrupted restore has been finished, because finishing
    // it can change which file stands here.
    const auto kind = db::Database::inspect(databaseFile_);
    // Only a missing or a zero-length file leads on to the making of a new farm. A file with any
    // other content is opened as it is and not replaced, even when it is not recognised as SQLite.
    if (kind != db::Database::FileKind::Missing && kind != db::Database::FileKind::Empty) {
        // A day's copy still a second name for this file (a backup cut off before its end) is
        // made a file of its own before anything is written here.
        if (kind == db::Database::FileKind::SQLite)
            db::separateOtherNames(databaseFile_);
        db.open(databaseFile_, false);
        // A farm that cannot take new indexes (a file that cannot be written) is still opened:
        // its work is only slower.
        db::schema::upgradeIndexes(db);
        return;
    }

    // No farm database yet. In a data folder (<folder>/Data/Master.db) the folder is laid out
    // and a new farm made, unless dated copies or an Access database show that a farm was
    // there: those are restored or converted, never hidden behind an empty farm.
    const QFileInfo file(databaseFile_);
    const QDir dataDir = file.absoluteDir();
    if (file.fileName().compare(QLatin1String("Master.db"), Qt::CaseInsensitive) == 0
        && dataDir.dirName().compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0) {
        // For /farm/Data/Master.db this is /farm, the folder that DataPath also stands for.
        const QString folder = QFileInfo(dataDir.absolutePath()).absolutePath();
        QStringList notices;
        const auto state = db::ensureFarmDatabase(folder, ProgramFolder, &notices);
        // The notices are shown before the state is looked at, so the farmer reads them even when
        // one of the cases below raises.
        for (const QString &notice : notices)
            prompter().information(notice);
        switch (state) {
        case db::FarmFolderState::OnlyDatedCopies:
            throw InvalidInput(
                QStringLiteral(
                    "There is no Master.db in %1, only dated copies of it: restore one of them.")
                    .arg(QDir::toNativeSeparators(dataDir.absolutePath())));
        case db::FarmFolderState::AccessDatabase:
            throw InvalidInput(
                QStringLiteral(
                    "The farm in %1 is an Access database of the earlier program: it must be "
                    "converted before it can be opened.")
                    .arg(QDir::toNativeSeparators(dataDir.absolutePath())));
        default: break;
        }
        db.open(db::farmDatabasePath(folder), false);
        return;
    }

    // Any other file: a new farm built in place, removed again when it cannot be finished.
    if (!QDir().mkpath(dataDir.absolutePath()))
        throw InOutError(QStringLiteral("Cannot create the folder %1.")
                             .arg(QDir::toNativeSeparators(dataDir.absolutePath())));
    QStringList notices;
    const bool wasEmpty = kind == db::Database::FileKind::Empty;
    // SQLite looks for a log by the name of its database, so a log left from an earlier file could
    // be taken for part of the new one. It has to be out of the way before the open below.
    db::setAsideStaleLogs(databaseFile_, &notices);
    if (wasEmpty)
        notices << QStringLiteral("The database %1 was empty (0 bytes): a new, empty farm database "
                                  "was made in its place.")
                       .arg(QDir::toNativeSeparators(databaseFile_));
    for (const QString &notice : notices)
        prompter().information(notice);
    // This is the one open that passes true, since here the file may not exist yet.
    db.open(databaseFile_, true);
    try {
        db::createFarmDatabase(db);
    } catch (...) {
        // The connection is closed before its files are removed, because Windows does not delete a
        // file that is still open. A half-built file left behind would no longer be missing or
        // empty, and the next start would open it as a finished farm. The error itself goes on to
        // the caller.
        db.close();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(databaseFile_ + suffix);
        throw;
    }
}

void Tdm::CloseDatabase()
{
    // The datasets rest on the connection, so they are closed before it. Queries handed out by
    // NewQuery are not in this list.
    for (db::Dataset *ds : datasets_)
        ds->close();
    db.close();
}

// --- SQL helpers ---------------------------------------------------------------------------------

bool Tdm::RunSQL(const QString &strSQL)
{
    // The error text goes to swallowed and the caller sees only false. A caller with several
    // statements can therefore pass over the single results and ask an open log once at the end.
    try {
        db::jet::exec(db, strSQL);
        return true;
    } catch (const std::exception &e) {
        swallowed.note(messageOf(e));
        return false;
    }
}

bool Tdm::RunSQLParams(const QString &strSQL, const QVariantList &params)
{
    // The values are bound to the ? marks and do not become part of the SQL text, so a quote
    // inside a name or an ID needs no special care.
    try {
        db::jet::exec(db, strSQL, params);
        return true;
    } catch (const std::exception &e) {
        swallowed.note(messageOf(e));
        return false;
    }
}

void Tdm::RunFileSQL(const QString &fileName)
{
    // The whole file is run as one text. A file that cannot be read raises, while a script that
    // fails is only noted, as in RunSQL.
    QString script;
    if (!text::readTextFile(fileName, script))
        throw InOutError(QStringLiteral("Cannot open file \"%1\".").arg(fileName));
    qRunSQL.close();
    qRunSQL.setSql(script);
    try {
        qRunSQL.execSql();
    } catch (const std::exception &e) {
        swallowed.note(messageOf(e));
    }
    // Also reached after a failure, so the script does not stay behind in qRunSQL, which
    // RunFileSQLByLine uses as well.
    qRunSQL.clearSql();
}

Progress &Tdm::importProgress()
{
    return importProgress_ ? *importProgress_ : *silent_;
}

Progress &Tdm::gaugeProgress()
{
    return gaugeProgress_ ? *gaugeProgress_ : *silent_;
}

void Tdm::RunFileSQLByLine(const QString &fileName, bool useImportScreen, const QString &statusMsg)
{
    // The script is read before any progress is touched, so an unreadable file raises without a
    // window having been shown.
    const QStringList lines = readScript(fileName);
    QStringList results;
    // The maximum is the last index and not the count: ten lines run from position 0 to 9, and the
    // bar is full at the last one.
    const int last = int(lines.size()) - 1;

    Progress &gauge = useImportScreen ? importProgress() : gaugeProgress();
    if (useImportScreen) {
        gauge.setPosition(0);
        gauge.setMaximum(last);
        gauge.setStatus(statusMsg);
        gauge.breathe();
    } else if (!statusMsg.isEmpty()) {
        gauge.setPosition(0);
        gauge.setMaximum(last);
        gauge.setStatus(statusMsg);
        gauge.show();
    }
    // Any status text arms this, so the general window is hidden at the end even when a check
    // raises halfway. It is the general window in the import case too; the import screen itself is
    // left alone.
    HideOnExit hideGeneral(statusMsg.isEmpty() ? nullptr : &gaugeProgress());

    for (int i = 0; i < int(lines.size()); ++i) {
        const QString &line = lines.at(i);
        if (line.startsWith(QLatin1String("/!"))) {
            // "/! title!/ SELECT ...": the rows the check finds go to the errors file.
            const int end = int(line.indexOf(QLatin1String("!/"), 2));
            // Three characters, "/! ", come before the title. In "/! Lost cows!/ SELECT 1" the
            // closing mark is at 12, so the title has 12 - 3 = 9 characters and the statement
            // starts after position 13.
            const QString title = end < 0 ? line.mid(3) : line.mid(3, end - 3);
            const QString statement = end < 0 ? QString() : line.mid(end + 2).trimmed();
            qRunSQL.close();
            qRunSQL.setSql(statement);
            // There is no catch around this: an error raised by a check ends the run, whereas the
            // ordinary statements below go through RunSQL and are only noted.
            qRunSQL.open();
            if (!qRunSQL.isEmpty()) {
                // Each check that finds something adds its title, a line of column names and one
                // line per row. A check without rows leaves no trace in the file.
                results << title << qRunSQL.fieldNames().join(QLatin1Char(','));
                for (int row = 0; row < qRunSQL.recordCount(); ++row) {
                    QStringList values;
                    for (int c = 0; c < qRunSQL.fieldCount(); ++c)
                        values << qRunSQL.textOf(row, c);
                    results << values.join(QLatin1Char(','));
                }
            }
            qRunSQL.close();
        }
        const QString trimmed = line.trimmed();
        // Blank lines and lines starting with "/" or "-/" are not run; the first kind includes the
        // checks handled above. Each line is a statement of its own, so a statement cannot be
        // spread over two lines.
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('/'))
            && !trimmed.startsWith(QLatin1String("-/")))
            RunSQL(line);
        gauge.setPosition(i);
        gauge.breathe();
    }

    if (!results.isEmpty()) {
        // The name comes from the script but the folder does not: Check.sql in any folder gives
        // "Check Errors.txt" in the program folder. Nothing is written when no check found a row.
        const QString errorsFile =
            programFile(QFileInfo(fileName).completeBaseName() + QStringLiteral(" Errors.txt"));
        QString why;
        if (!text::writeLines(errorsFile, results, text::Encoding::Windows1252, &why))
            throw InOutError(QStringLiteral("Cannot write %1: %2").arg(errorsFile, why));
    }
}

qint64 Tdm::GetSQLInteger(const QString &strSQL, const QString &fieldRequired)
{
    QVariant v;
    // -1 covers no row, no such field and a failed statement, and below also text that is not a
    // number. A null value is different and gives 0, as a sum over no rows does.
    if (!firstRowValue(*this, strSQL, fieldRequired, v))
        return -1;
    if (!v.isValid() || v.isNull())
        return 0;
    // Whole numbers are returned directly, because a double holds them exactly only up to 2 to the
    // power of 53.
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    bool ok = false;
    const double d =
        v.typeId() == QMetaType::Double ? v.toDouble() : v.toString().trimmed().toDouble(&ok);
    if (v.typeId() != QMetaType::Double && !ok)
        return -1;
    // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(d));
}

QString Tdm::GetSQLString(const QString &strSQL, const QString &fieldRequired)
{
    QVariant v;
    QString declared;
    // An empty text can mean no row, no such field, a failure or an empty value. The declared type
    // is fetched along with the value because valueText takes both to form the text.
    if (!firstRowValue(*this, strSQL, fieldRequired, v, &declared))
        return {};
    return db::valueText(v, declared);
}

double Tdm::GetSQLDate(const QString &strSQL, const QString &fieldRequired)
{
    QVariant v;
    // 0 stands for "no date" and covers a null, a missing row and a failure alike.
    if (!firstRowValue(*this, strSQL, fieldRequired, v) || !v.isValid() || v.isNull())
        return 0;
    // A number is taken to be a date serial already; any other value is first read as a date and
    // then converted, and gives 0 if that does not work.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    const QDateTime when = variantToDateTime(v);
    return when.isValid() ? toSerial(when) : 0;
}

int Tdm::GetRecordCount(const QString &strSQL)
{
    // Unlike the helpers above, this one has no catch, so an error in the statement reaches the
    // caller. The rows are counted by stepping through all of them, which takes time in proportion
    // to the result.
    db::Statement st = db::jet::prepare(db, strSQL);
    int rows = 0;
    while (st.step())
        ++rows;
    return rows;
}

bool Tdm::CheckUsed(const QString &tableName, const QString &fieldName, const QString &checkData,
                    const QString &msg)
{
    // qTemp is shared with GetFieldNames, so the parameters and the result of an earlier use are
    // cleared first.
    qTemp.close();
    qTemp.clearParams();
    // Table and column names cannot be bound as parameters and are put into the text, so callers
    // have to pass real names here. Only the compared value is bound.
    qTemp.setSql(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = :CheckData").arg(tableName, fieldName));
    // A bound value is compared as it stands, so quotes left at its ends would be looked for in
    // the column and nothing would match.
    qTemp.setParam(QStringLiteral("CheckData"), unquoted(checkData));
    qTemp.open();
    const bool used = !qTemp.isEmpty();
    // Closed before the message appears, so the query is not held open while the farmer reads it.
    qTemp.close();
    if (used)
        prompter().information(msg);
    return used;
}

void Tdm::DeleteCow(const QString &nationalId)
{
    // Each table comes with the column that holds the animal's ID, since InBreed uses another name
    // for it. A new table with rows per cow has to be added here, or its rows outlive the cow.
    static const char *const tables[][2] = {{"Lactation", "NationalID"},
                                            {"TestDay", "NationalID"},
                                            {"Event", "NationalID"},
                                            {"ABV", "NationalID"},
                                            {"Classification", "NationalID"},
                                            {"Defects", "NationalID"},
                                            {"InBreed", "CNationalID"},
                                            {"Pedigree", "NationalID"},
                                            {"Workability", "NationalID"},
                                            {"LiveWeight", "NationalID"},
                                            {"Cow", "NationalID"}};
    // A delete that fails undoes the others, so an animal never loses half her records; a table
    // an older farm does not have holds none of them.
    AtomicAction action(*this);
    for (const auto &t : tables)
        if (TableExists(QString::fromLatin1(t[0])))
            RunSQLParams(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                             .arg(QString::fromLatin1(t[0]), QString::fromLatin1(t[1])),
                         {nationalId});
    action.commit();
}

void Tdm::ClearAllData()
{
    // The result of RunSQL is not looked at, so a refused delete is noted in swallowed and the
    // clearing goes on with the next table.
    auto clear = [this](const char *table) {
        RunSQL(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    };
    db::Transaction action(db);
    clear("ABV");
    // The farm's own bulls go; the national bull list stays.
    RunSQL(QStringLiteral("DELETE FROM Bull WHERE (Bull.LocalBullID) Is Not Null"));
    for (const char *t : {"Classification", "Cow", "Defects", "Diary", "DiaryImages", "DrugReceipt",
                          "DrugStock", "Event", "FactoryBands"})
        clear(t);
    const char *const bands[] = {"Premium", "Choice", "1st Grade", "2nd Grade", "3rd Grade"};
    // The bands get the IDs 1 to 5 in this order, Premium being 1 and 3rd Grade 5. FactoryBands
    // has to be empty by now, or the fixed IDs could meet rows that already have them.
    for (int i = 0; i < 5; ++i)
        RunSQLParams(QStringLiteral("INSERT INTO FactoryBands (BandID, BandName) VALUES (?, ?)"),
                     {i + 1, QString::fromLatin1(bands[i])});
    for (const char *t :
         {"FactoryPrice", "FactoryReceipt", "Herd", "HerdTestAvg", "InBreed", "Lactation", "List",
          "LiveWeight", "Pedigree", "PreferredSires", "SemenReceipt"})
        clear(t);
    // Reopened once the Herd table is empty, so the list no longer shows the herds just deleted.
    qHerdList.close();
    qHerdList.open();
    clear("Staff");
    // The starting entries are put in after the table has been cleared. The double quotes mark
    // text in Access SQL.
    RunSQL(QStringLiteral("INSERT INTO Staff (StaffName, StaffID) VALUES (\"Farmer\", \"FMR\")"));
    RunSQL(QStringLiteral("INSERT INTO Staff (StaffName, StaffID) VALUES (\"Vet\", \"VET\")"));
    for (const char *t : {"Stud", "Team", "TestDay", "UserStatus"})
        clear(t);
    RunSQL(QStringLiteral("INSERT INTO UserStatus (UserStatus) VALUES (\"CULL\")"));
    RunSQL(QStringLiteral("INSERT INTO UserStatus (UserStatus) VALUES (\"DO NOT JOIN\")"));
    // Access keeps true as -1, so the rows marked Fixed stay. A row whose Fixed is null stays as
    // well, because NOT of an unknown comparison is still unknown and does not select it.
    RunSQL(QStringLiteral("DELETE FROM VetCheck WHERE NOT Fixed = -1"));
    clear("Workability");
    action.commit();
}

QString Tdm::GetFieldNames(const QString &tableName, const QString &checkTable)
{
    auto columnsOf = [this](const QString &table) {
        qTemp.close();
        // The condition is false for every row, so the query brings back the column names without
        // reading any data.
        qTemp.setSql(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
        qTemp.open();
        const QStringList names = qTemp.fieldNames();
        qTemp.close();
        return names;
    };
    QStringList names = columnsOf(tableName);
    if (!checkTable.isEmpty()) {
        const QStringList other = columnsOf(checkTable);
        // Keeps the names found in both tables, in the order of the first and whatever their
        // letter case. The list can then be used for copying rows between two tables that do not
        // have all columns in common.
        names.removeIf([&](const QString &n) { return !other.contains(n, Qt::CaseInsensitive); });
    }
    return names.join(QStringLiteral(", "));
}

bool Tdm::TableExists(const QString &tableName) const
{
    return db.hasTable(tableName);
}

std::unique_ptr<db::Dataset> Tdm::NewQuery()
{
    // The caller owns the dataset and has to let go of it before this object, whose connection it
    // uses. It is not in datasets_, so CloseDatabase does not close it.
    return std::make_unique<db::Dataset>(&db, QStringLiteral("qNew"));
}

QString Tdm::GenerateUUID()
{
    const QUuid id = QUuid::createUuid();
    // The text has the braces and capital letters in which Access and Windows write such IDs.
    return id.isNull() ? QString() : id.toString(QUuid::WithBraces).toUpper();
}

bool Tdm::TestSQLField(const QString &tableName, const QString &fieldName)
{
    // An unknown field or table already fails when the statement is prepared. The failure is an
    // expected answer here, so it is not noted in swallowed and cannot spoil an action that has a
    // log open. The result of step() is not used: an empty table still has the field.
    try {
        db::Statement st =
            db::jet::prepare(db, QStringLiteral("SELECT %1 FROM %2").arg(fieldName, tableName));
        st.step();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool Tdm::Find(db::Dataset &dataSet, const QString &keyFields, const QVariant &keyValues,
               db::LocateOptions options)
{
    if (!dataSet.isOpen() || dataSet.isEmpty())
        return false;
    // While locate() moves through the rows the controls are suspended; for qCow this makes
    // ShowCowDetails return at once, so the window does not follow each row passed on the way.
    const db::ControlsSuspended suspended(dataSet);
    return dataSet.locate(keyFields, keyValues, options);
}

QString Tdm::CowIdText(int cowNavMode) const
{
    const QString cowId = qCow.asString(QStringLiteral("CowID"));
    // For cow 123 called Daisy, mode 1 gives " 123 - Daisy" with a leading blank and mode 2 gives
    // "Daisy". Mode 0 and any unknown mode give "123".
    switch (cowNavMode) {
    case 1:
        return QStringLiteral(" ") + cowId + QStringLiteral(" - ")
               + qCow.asString(QStringLiteral("Name"));
    case 2: return qCow.asString(QStringLiteral("Name"));
    default: return cowId;
    }
}

void Tdm::ShowCowDetails()
{
    // Called on every move in the cow list, so it does nothing while the controls are suspended or
    // the list is closed.
    if (qCow.controlsDisabled() || !qCow.isOpen())
        return;
    if (onShowCowDetails)
        onShowCowDetails(CowIdText(CowNavMode));
}

} // namespace qw

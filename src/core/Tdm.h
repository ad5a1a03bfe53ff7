#pragma once

#include "core/SwallowedFailures.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace qw {

class Progress;

// The data module: the one connection `db` to the farm database, the datasets several pages
// share, and the SQL helpers every part of the program runs its statements through.
//
// SQL text is Jet (see core/db/Jet.h). String literals may be written in double or single
// quotes; a double-quoted literal may hold an apostrophe ("O'Brien"). Two failure contracts
// that callers rely on: RunSQL and its relatives swallow a failure and return false, while
// statements on the scratch query qTemp (open, execSql) raise DatabaseError.
class Tdm : public QObject {
    Q_OBJECT

public:
    explicit Tdm(QObject *parent = nullptr);
    ~Tdm() override;

    // --- connection ---
    db::Database db;

    // Reads the data folder from the settings (DataLocation, default the program folder) into
    // DataPath, cutting a trailing Data folder and writing the shortened value back, and points
    // the connection at <DataPath>/Data/Master.db. Does not open it.
    void DataModuleCreate();
    // The data folder a DataLocation setting names: a trailing "\Data" or "/Data" folder (any
    // letter case) is cut off, and so are trailing separators. *cut tells whether Data was cut.
    static QString DataFolderFromSetting(const QString &dataLocation, bool *cut = nullptr);
    // Closes the connection and points it at another database file.
    void SetDB(const QString &databaseFile);
    const QString &DatabaseFile() const { return databaseFile_; }
    // Opens the database file set by DataModuleCreate or SetDB. When there is none yet, a data
    // folder (<folder>/Data/Master.db) is laid out and given a new farm database, unless it holds
    // dated copies or an Access database to restore or convert (InvalidInput); any other missing
    // file becomes a new farm database in place. Raises DatabaseError or InvalidInput when the
    // file cannot be opened.
    void OpenDatabase();
    // Closes every dataset of the module, then the connection.
    void CloseDatabase();
    bool DatabaseOpen() const { return db.isOpen(); }

    // --- SQL helpers ---
    // Every failure these helpers swallow is also noted here, for the atomic action that runs
    // them (see core/AtomicAction.h); their results stay as described.
    SwallowedFailures swallowed;
    bool RunSQL(const QString &strSQL);
    bool RunSQLParams(const QString &strSQL, const QVariantList &params);
    // Runs a whole file as one statement; a failing statement is swallowed, a missing file
    // raises InOutError.
    void RunFileSQL(const QString &fileName);
    // Runs a script line by line: "/! title!/ SELECT ..." check lines report rows to the
    // script's " Errors.txt" file in the program folder; lines beginning "/" or "-/" and blank
    // lines are not run; the rest run through RunSQL. Progress goes to the import window when
    // useImportScreen, else to the general progress window when statusMsg is given. A check line
    // that cannot run raises DatabaseError.
    void RunFileSQLByLine(const QString &fileName, bool useImportScreen, const QString &statusMsg);
    // The named field of the first row: -1 / empty / 0 when there is no row or the statement
    // fails; a Null field gives 0 / empty / 0. GetSQLString gives the text a field shows (a date
    // in the short date format, Yes/No as True or False). GetSQLDate gives a day serial.
    qint64 GetSQLInteger(const QString &strSQL, const QString &fieldRequired);
    QString GetSQLString(const QString &strSQL, const QString &fieldRequired);
    double GetSQLDate(const QString &strSQL, const QString &fieldRequired);
    // Rows of a statement; raises DatabaseError when it fails.
    int GetRecordCount(const QString &strSQL);
    // Whether TableName has a row whose FieldName equals CheckData; when it has, shows Msg.
    // Reloads qTemp and leaves it closed; raises DatabaseError when the statement fails.
    bool CheckUsed(const QString &tableName, const QString &fieldName, const QString &checkData,
                   const QString &msg);
    // Deletes an animal with her lactations, tests, events, breeding values, classification,
    // defects, inbreeding rows, pedigree, workability and weighings, whole or not at all: when a
    // delete is refused nothing is deleted and DatabaseError is raised.
    void DeleteCow(const QString &nationalId);
    // Empties the farm's data and writes back the default bands, staff, user statuses (one
    // transaction). Reference lists stay.
    void ClearAllData();
    // The columns of tableName joined by ", " in table order; with checkTable only those that
    // checkTable has too. Reloads qTemp; raises DatabaseError when a table is missing.
    QString GetFieldNames(const QString &tableName, const QString &checkTable = {});
    bool TableExists(const QString &tableName) const;
    // A new query on the connection; the caller owns it.
    std::unique_ptr<db::Dataset> NewQuery();
    // 38 characters: "{" 8-4-4-4-12 upper-case hexadecimal digits "}".
    static QString GenerateUUID();
    bool TestSQLField(const QString &tableName, const QString &fieldName);
    // Moves the dataset to the first row matching the keys with its controls disabled meanwhile;
    // stays where it was when none matches.
    bool Find(db::Dataset &dataSet, const QString &keyFields, const QVariant &keyValues,
              db::LocateOptions options = {});
    // Shows the current cow in the main window's cow-ID display (by CowNavMode), unless qCow's
    // controls are disabled.
    void ShowCowDetails();
    // The cow-ID display text of the current cow for a display mode.
    QString CowIdText(int cowNavMode) const;

    // The two progress windows; silent until the program's windows are set.
    void setImportProgress(Progress *progress) { importProgress_ = progress; }
    void setGaugeProgress(Progress *progress) { gaugeProgress_ = progress; }
    // The import window and the general progress window (a silent one until they are set).
    Progress &importProgress();
    Progress &gaugeProgress();

    // --- what the main window and the pages fill in ---
    // The cow-ID display of the main window.
    std::function<void(const QString &cowIdText)> onShowCowDetails;
    // The Cows page's average-daily-gain panel ("%1.1f", or empty) after the weighings open.
    std::function<void(const QString &averageGain)> onAverageDailyGain;
    std::function<void()> onWeightChartRefresh;
    std::function<void()> onLactationChartRefresh;
    std::function<void()> onTestDayChartRefresh;

    // --- shared datasets ---
    db::Dataset qCow{&db, QStringLiteral("qCow")};
    db::Dataset qHerdList{&db, QStringLiteral("qHerdList")};
    db::Dataset qBull{&db, QStringLiteral("qBull")};
    db::Dataset qTeam{&db, QStringLiteral("qTeam")};
    db::Dataset qEvent{&db, QStringLiteral("qEvent")};
    db::Dataset qLactation{&db, QStringLiteral("qLactation")};
    db::Dataset qTestDay{&db, QStringLiteral("qTestDay")};
    db::Dataset qLife{&db, QStringLiteral("qLife")};
    db::Dataset qWHDrug{&db, QStringLiteral("qWHDrug")};
    db::Dataset qLiveweight{&db, QStringLiteral("qLiveweight")};
    db::Dataset qWeightTarget{&db, QStringLiteral("qWeightTarget")};
    db::Dataset qDefects{&db, QStringLiteral("qDefects")};
    db::Dataset tbClass{&db, QStringLiteral("tbClass")};
    db::Dataset qPedigree{&db, QStringLiteral("qPedigree")};
    db::Dataset qPDamLact{&db, QStringLiteral("qPDamLact")};
    db::Dataset qPGPDLact{&db, QStringLiteral("qPGPDLact")};
    db::Dataset qPGMDLact{&db, QStringLiteral("qPGMDLact")};
    db::Dataset qPDamLife{&db, QStringLiteral("qPDamLife")};
    db::Dataset qPGPDLife{&db, QStringLiteral("qPGPDLife")};
    db::Dataset qPGMDLife{&db, QStringLiteral("qPGMDLife")};
    db::Dataset qHerdTestAvg{&db, QStringLiteral("qHerdTestAvg")};
    db::Dataset qFactory{&db, QStringLiteral("qFactory")};
    db::Dataset qReceipt{&db, QStringLiteral("qReceipt")};
    db::Dataset qDrugStock{&db, QStringLiteral("qDrugStock")};
    db::Dataset qDrugReceipt{&db, QStringLiteral("qDrugReceipt")};
    db::Dataset qGroups{&db, QStringLiteral("qGroups")};
    db::Dataset qStaff{&db, QStringLiteral("qStaff")};
    db::Dataset qUserStatus{&db, QStringLiteral("qUserStatus")};
    db::Dataset qStud{&db, QStringLiteral("qStud")};
    db::Dataset qBreed{&db, QStringLiteral("qBreed")};
    db::Dataset qReport{&db, QStringLiteral("qReport")};
    db::Dataset tbDisease{&db, QStringLiteral("tbDisease")};
    db::Dataset tbOptions{&db, QStringLiteral("tbOptions")};
    db::Dataset tbVetCheck{&db, QStringLiteral("tbVetCheck")};
    // Scratch datasets: no fixed text.
    db::Dataset qTemp{&db, QStringLiteral("qTemp")};
    db::Dataset qRunSQL{&db, QStringLiteral("qRunSQL")};
    db::Dataset qTempStartup{&db, QStringLiteral("qTempStartup")};
    db::Dataset qPedLact{&db, QStringLiteral("qPedLact")};
    db::Dataset qPedTest{&db, QStringLiteral("qPedTest")};
    db::Dataset tbTemp{&db, QStringLiteral("tbTemp")};

    // Every dataset of the module, in declaration order.
    const std::vector<db::Dataset *> &datasets() const { return datasets_; }

private:
    void defineDatasets();
    void connectEvents();
    void herdScrolled();
    void liveweightOpened();

    QString databaseFile_;
    std::vector<db::Dataset *> datasets_;
    Progress *importProgress_ = nullptr;
    Progress *gaugeProgress_ = nullptr;
    std::unique_ptr<Progress> silent_;
};

// The one data module, created by the program entry.
extern Tdm *dm;

} // namespace qw

// The farmer's CSV files of the Data Transfer page, imported on a small farm: herd 1234567 with
// six cows, an artificial and a natural bull, matings and a weighing, all brought in once through
// the program's own imports. The first byte chooses the import; the rest is the farmer's file.
// Each input is undone afterwards.
//
// What an import leaves behind is checked: a refused import has told the farmer why and left
// the farm and the farmer's file as they were; one that went through has kept the farmer's file
// (as it was, or as its original copy); no scratch table or file is left either way.
#include "FuzzSupport.h"

#include "core/Errors.h"
#include "core/Tdm.h"
#include "exchange/dif/DifReader.h"
#include "exchange/dif/WorkTables.h"
#include "exchange/imports/CsvImports.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <sqlite3.h>

using namespace qw;

namespace {

// Answers every question with Yes and counts the messages shown.
class AnsweringPrompter final : public Prompter {
public:
    void information(const QString &) override { ++shown; }
    void warning(const QString &) override { ++shown; }
    void error(const QString &) override { ++shown; }
    Answer yesNo(Risk, const QString &) override { return Answer::Yes; }
    Answer yesNoCancel(Risk, const QString &) override { return Answer::Yes; }
    Answer yesNoNoToAll(Risk, const QString &) override { return Answer::Yes; }
    std::optional<QString> inputText(const QString &, const QString &,
                                     const QString &value) override
    {
        // Accepts the value offered, as if the farmer had just pressed OK.
        return value;
    }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }

    // Set back to zero before each import, so that a refusal can be checked for a message of its
    // own.
    int shown = 0;
};

using Import = bool (*)(const ImportContext &, const QString &);
// The position in this list is what an input's first byte selects, so reordering it changes which
// import a saved input runs.
const Import imports[] = {ImportCalvingsCSV,  ImportWeightCSV, ImportMatingsCSV,
                          ImportPregTestsCSV, ImportNLISCSV,   ImportActivityIDCSV,
                          PreferredSiresCSV,  CowMergeCSV};

// Kept apart from the Program and Farm folders of the data module, because it is deleted whole at
// the start of each input.
QString folder()
{
    return fuzz::scratch().filePath(QStringLiteral("Import"));
}

// Makes the folder again if it was deleted, and replaces a file of the same name.
QString writeFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(folder());
    const QString path = folder() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

// A file that cannot be opened gives an empty array, so a missing file does not match a non-empty
// input.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every table of the farm with every row, as one hash.
QByteArray fingerprint(Tdm &dm)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    sqlite3 *db = dm.db.handle();
    QStringList tables;
    {
        sqlite3_stmt *st = nullptr;
        // Sorting by name keeps the hash independent of the order in which things were created.
        // Indexes, triggers and views go in by name and SQL, so a changed schema shows as well as
        // changed rows.
        sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master ORDER BY name", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            hash.addData(QByteArray(name ? name : ""));
            const auto *sql = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
            // The indexes SQLite makes by itself for UNIQUE and PRIMARY KEY have no SQL, hence the
            // null check.
            hash.addData(QByteArray(sql ? sql : ""));
            if (sql && QByteArray(sql).startsWith("CREATE TABLE"))
                tables << QString::fromUtf8(name);
        }
        sqlite3_finalize(st);
    }
    for (const QString &table : std::as_const(tables)) {
        sqlite3_stmt *st = nullptr;
        const QByteArray select = "SELECT * FROM \"" + table.toUtf8() + "\"";
        if (sqlite3_prepare_v2(db, select.constData(), -1, &st, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // The type tells apart values with equal bytes: NULL and an empty text both have
                // none, and the number 5 and the text "5" both read as "5". It must be read before
                // sqlite3_column_blob, which may convert the value; the byte count is taken after
                // it for the same reason.
                hash.addData(QByteArray::number(sqlite3_column_type(st, c)));
                const void *value = sqlite3_column_blob(st, c);
                hash.addData(
                    QByteArrayView(static_cast<const char *>(value), sqlite3_column_bytes(st, c)));
            }
        sqlite3_finalize(st);
    }
    return hash.result();
}

// Fills up with spaces and, through the last argument, also cuts a text that is too long, so a
// field always has exactly its width: "AIBULL" at 12 gets six spaces.
QString padded(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// A bull line of the program's own layout (105 A).
QString bullLine(const QString &nationalId, const QString &bullId, const QString &localId,
                 const QString &name)
{
    // The widths add up to 164 characters: the 3 of the record type, then 9, 12, 15, 40, 24, 4, 8
    // and 49. Fields are found by position, so changing one width shifts everything after it; the
    // breed, for instance, starts after 103 characters.
    return QStringLiteral("105") + padded(nationalId, 9) + padded(bullId, 12) + padded(localId, 15)
           + padded(name, 40) + padded({}, 24) + padded(QStringLiteral("HF"), 4)
           + padded(QStringLiteral("20180801"), 8) + padded({}, 49);
}

// The order matters: cows name the bulls as sires, and matings and weighings name cows by CowID.
// The cows differ on purpose in their tags, sires and calving dates, and one carries another herd
// code. A step that fails stops the run, since later checks would mean little on a half-made farm.
void setUp(const ImportContext &context)
{
    Tdm &dm = context.dm;
    const QString bulls = writeFile(
        QStringLiteral("Bulls.105"),
        text::encode(text::joinLinesCrLf({bullLine("AI0000001", "AIBULL", {}, "ARTIE"),
                                          bullLine("NB0000002", "FARMBULL", "FARMBULL", "NATE")})));
    // The bulls go through the work table [105] first and are then moved into Bull.
    dif::ImportFile(dm, bulls, QStringLiteral("IDIF105"), QStringLiteral("105"), {}, true);
    fuzz::require(dif::MoveData(dm, QStringLiteral("105"), QStringLiteral("Bull"), {}).moved == 2,
                  "the bulls are on the farm");
    // Dropped so that the work table is not part of the farm that gets fingerprinted.
    dm.RunSQL(QStringLiteral("DROP TABLE [105]"));
    const auto import = [&](Import run, const QString &name, const QStringList &lines) {
        fuzz::require(run(context, writeFile(name, text::encode(text::joinLinesCrLf(lines)))),
                      "the small farm is made");
    };
    import(CowMergeCSV, QStringLiteral("Cows.csv"),
           {"Herdcode,CowID,Name,DateOfBirth,Breed,SireID,RFID,NLISID,CalvingDate",
            "1234567,1,ALPHA,1/08/2019,HF,AIBULL,982 000000000001,,1/07/2023",
            "1234567,2,BETA,1/08/2020,HF,FARMBULL,982 000000000002,3ABCD123XBC00002,1/07/2023",
            "1234567,3,GAMMA,1/08/2022,HF,,,,",
            "1234567,4,DELTA,1/08/2019,JE,AIBULL,,3ABCD123XBC00004,1/08/2023",
            "1234567,5,EPSILON,1/08/2023,HF,,982 000000000005,,",
            "OTHER,6,ZETA,1/08/2019,HF,,982 000000000006,,1/07/2023"});
    import(ImportMatingsCSV, QStringLiteral("Matings.csv"),
           {"CowID,MatingDate,MatingSireID", "1,1/10/2023,AIBULL", "2,5/10/2023,FARMBULL",
            "4,10/10/2023,AIBULL"});
    import(ImportWeightCSV, QStringLiteral("Weights.csv"),
           {"CowID,WeightDate,Weight", "1,1/05/2024,520"});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    Tdm &dm = fuzz::dataModule();
    static AnsweringPrompter prompts;
    static SilentProgress progress;
    const ImportContext context{dm, prompts, progress, QStringLiteral("1234567"), [] {}};
    // Runs once, on the first input, and outside the transaction below, so the small farm stays
    // while each input's changes are rolled back. The prompter is installed before the imports of
    // setUp run.
    static const QByteArray before = [&] {
        setPrompter(&prompts);
        setUp(context);
        return fingerprint(dm);
    }();

    // Clears the files of setUp or of the previous input, which a rollback does not touch; the
    // listing below then shows only what this import left.
    QDir(folder()).removeRecursively();
    const QByteArray file(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const QString path = writeFile(QStringLiteral("Farm.csv"), file);
    prompts.shown = 0;
    // With eight imports, a first byte of 10 gives index 2, ImportMatingsCSV.
    const Import import = imports[data[0] % std::size(imports)];

    // Covers the checks as well as the import, so they see the farm as the import left it. No
    // Error is caught here: an import has to refuse by returning false, and an exception that
    // escapes ends the run as a finding.
    db::Transaction undo(dm.db);
    const bool done = import(context, path);
    fuzz::require(!dm.TableExists(QStringLiteral("CSVIn")), "the scratch table is dropped");
    const QStringList left = QDir(folder()).entryList(QDir::Files);
    if (!done) {
        fuzz::require(prompts.shown > 0, "a refused import tells the farmer why");
        fuzz::require(fingerprint(dm) == before, "a refused import leaves the farm as it was");
        // The folder must hold Farm.csv and nothing else, so a leftover copy or scratch file fails
        // here too.
        fuzz::require(left == QStringList{QStringLiteral("Farm.csv")} && bytesOf(path) == file,
                      "a refused import leaves the farmer's file as it was");
    } else {
        // The input's bytes may still be in Farm.csv or, when the import rewrote that file, in one
        // whose name starts with "Farm - Original". One exact match is enough, and every file left
        // is also checked for the .tmp ending.
        bool kept = bytesOf(path) == file;
        for (const QString &name : left) {
            fuzz::require(!name.endsWith(QLatin1String(".tmp")), "no scratch file is left");
            kept |= name.startsWith(QLatin1String("Farm - Original"))
                    && bytesOf(folder() + '/' + name) == file;
        }
        fuzz::require(kept, "the farmer's file is kept");
    }
    undo.rollback();
    return 0;
}

/*
 * Finds the update files in the program folder and works through them line by line, as SQL, status
 * text or bracketed commands. RunUpdateFile reads a file, checks its SQL lines, and then passes
 * each line to runLine inside one db::Transaction. Bracketed lines go on to runCommand, which
 * looks them up in the commands table and calls the matching function with a CommandContext. The
 * file commands take their paths through PathInside, which confines them to a given folder. A line
 * that throws undoes the database work but not the file work, so a retry can meet files that an
 * earlier attempt has already changed.
 */
#include "core/update/UpdateScripts.h"

#include "core/Common.h"
#include "core/Errors.h"
#include "core/FileUtils.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/csv/CsvImport.h"
#include "core/db/Dataset.h"
#include "core/maintenance/Maintenance.h"
#include "core/recalc/Recalc.h"
#include "core/transactions/Transactions.h"
#include "platform/Archive.h"
#include "platform/Progress.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace qw {
namespace {

// Calling an empty std::function throws, so the optional text hooks go through here.
void call(const std::function<void(const QString &)> &hook, const QString &text)
{
    if (hook)
        hook(text);
}

// The text before and after the first "=".
std::pair<QString, QString> splitAt(const QString &text, QChar separator)
{
    // The separator is the caller's choice, "=" or ",". "A=B=C" splits into "A" and "B=C"; without
    // a separator the whole text is the first half and the second is null.
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return {text, QString()};
    return {text.left(at), text.mid(at + 1)};
}

// The strict form of PathInside: a path that leads outside the folder ends the script. The
// deletions call PathInside themselves, because they pass over such a path instead.
QString inside(const QString &folder, const QString &relative)
{
    const QString path = PathInside(folder, relative);
    if (path.isEmpty())
        throw InvalidInput(QStringLiteral("\"%1\" is not a file of %2").arg(relative, folder));
    return path;
}

// The first word of an SQL line, past blanks, opening parentheses and comments, in capitals.
QString firstWord(const QString &line)
{
    qsizetype i = 0;
    const qsizetype n = line.size();
    for (;;) {
        while (i < n
               && (line.at(i).isSpace() || line.at(i) == QLatin1Char('(')
                   || line.at(i) == QLatin1Char(';')))
            ++i;
        if (line.mid(i, 2) == QLatin1String("--"))
            return {}; // the rest of the line is a comment
        if (line.mid(i, 2) != QLatin1String("/*"))
            break;
        const qsizetype end = line.indexOf(QLatin1String("*/"), i + 2);
        if (end < 0)
            return {};
        i = end + 2;
    }
    qsizetype j = i;
    // Stops at the first character that is neither a letter nor an underscore, so "COMMIT;" and
    // "COMMIT" give the same word.
    while (j < n && (line.at(j).isLetter() || line.at(j) == QLatin1Char('_')))
        ++j;
    return line.mid(i, j - i).toUpper();
}

// A script runs inside one savepoint of its own, so that a failing file is undone whole and runs
// once when it is tried again. A statement that begins, ends or undoes a transaction would cut
// through that (a COMMIT makes the rows before it stay, and the retry adds them a second time);
// one that attaches, detaches or compacts a database works outside it.
bool controlsTransactions(const QString &sqlLine)
{
    static const QStringList words = {
        QStringLiteral("BEGIN"),    QStringLiteral("COMMIT"),    QStringLiteral("END"),
        QStringLiteral("ROLLBACK"), QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),
        QStringLiteral("ATTACH"),   QStringLiteral("DETACH"),    QStringLiteral("VACUUM")};
    return words.contains(firstWord(sqlLine));
}

// Must pick out the same lines that runLine sends to RunSQL. If the two drift apart, a line could
// reach the database without the transaction check, or a status line could be refused as SQL.
bool isSqlLine(const QString &line)
{
    return !line.startsWith(QLatin1String("-/")) && !line.startsWith(QLatin1Char('['))
           && !line.trimmed().isEmpty();
}

// What a bracketed command reaches.
struct CommandContext {
    // The context holds references only. runCommand builds one for a single line, and it must not
    // be kept beyond that call.
    Tdm &dm;
    Progress &importWindow;
    const UpdateScripts::Hooks &hooks;
};

struct Command {
    const char *keyword;
    // A command with an argument matches a line that begins with it (the argument follows after
    // one character); one without matches the whole line only.
    bool takesArgument;
    // A plain function pointer, so the lambdas in the table cannot capture anything; whatever a
    // command needs has to come through the context or the argument.
    void (*run)(const CommandContext &context, const QString &argument);
};

// "ShowChangeLog=Yes" writes "Yes" under the key ShowChangeLog. Further "=" signs belong to the
// value, and neither half is trimmed.
void writeConfigPair(const QString &section, const QString &argument)
{
    const auto [key, value] = splitAt(argument, QLatin1Char('='));
    WriteConfig(section, key, value);
}

// The argument is "section,key". Blanks around the key are dropped, while the section is used as
// written. A key that does not exist is passed over, so running the line again does no harm.
void deleteIniKey(const QString &argument)
{
    const auto [section, key] = splitAt(argument, QLatin1Char(','));
    if (ConfigValueExists(section, key.trimmed()))
        ConfigDeleteKey(section, key.trimmed());
}

// The one command that shows the import window; the other recalculations run with a
// SilentProgress.
void updateMatings(const CommandContext &context)
{
    Progress &window = context.importWindow;
    window.setTitlePicture(QStringLiteral("PackageImport.bmp"));
    window.setCaption(QStringLiteral("Please Wait... Updating Quillowen"));
    window.setStatus(QStringLiteral("Checking Matings, Heats & Cycles"));
    window.show();
    HerdRecalc(context.dm, window).UpdateAllMatings(false);
    window.hide();
}

void runColumnEditor(const CommandContext &context, const QString &argument)
{
    const QStringList parts = argument.split(QLatin1Char(','));
    // This object's own hook comes before the program-wide one. With neither set the line throws
    // and the script is undone, since skipping it would let a run-once file be deleted with its
    // layout change never made.
    const auto &columnEditor = context.hooks.columnEditor ? context.hooks.columnEditor
                                                          : UpdateScripts::ColumnEditorCommand;
    if (!columnEditor)
        throw InvalidInput(QStringLiteral("The column editor cannot run \"%1\"").arg(argument));
    columnEditor(parts);
}

// A recalculation of the whole farm that shows no progress.
void quietly(const CommandContext &context, const std::function<void(HerdRecalc &)> &job)
{
    // The recalculation is given this object by reference, so it is declared first and destroyed
    // last.
    SilentProgress quiet;
    HerdRecalc recalc(context.dm, quiet);
    job(recalc);
}

// Collects the herd codes and closes the query before the first recalculation, so no query on Herd
// stays open while the herds are worked through.
void percentChange(const CommandContext &context)
{
    auto herds = context.dm.NewQuery();
    herds->setSql(QStringLiteral("SELECT HerdCode FROM Herd"));
    herds->open();
    QStringList codes;
    for (int row = 0; row < herds->recordCount(); ++row) {
        herds->setCurrentRow(row);
        codes.append(herds->asString(QStringLiteral("HerdCode")));
    }
    herds->close();
    SilentProgress quiet;
    for (const QString &code : codes)
        HerdRecalc(context.dm, quiet).PercentChange(code, QDate());
}

// The join leaves out animals without a Liveweight row. As in percentChange, the rows are copied
// out and the query closed before any weights are worked out.
void recalcWeights(const CommandContext &context)
{
    auto animals = context.dm.NewQuery();
    animals->setSql(
        QStringLiteral("SELECT DISTINCTROW Cow.NationalID, Cow.DateOfBirth FROM Cow "
                       "INNER JOIN Liveweight ON Cow.NationalID = Liveweight.NationalID"));
    animals->open();
    QList<std::pair<QString, QDate>> rows;
    for (int row = 0; row < animals->recordCount(); ++row) {
        animals->setCurrentRow(row);
        rows.append({animals->asString(QStringLiteral("NationalID")),
                     animals->asDate(QStringLiteral("DateOfBirth"))});
    }
    animals->close();
    for (const auto &[id, born] : rows) {
        TTransactions::CalcWeightsAIM(id, born);
        TTransactions::CalcPrevWeights(id);
    }
}

void addUUIDs(const CommandContext &context)
{
    maintenance::AddUUIDsToCows(context.dm);
    maintenance::AddUUIDsToBulls(context.dm);
    maintenance::AddUUIDsToHerds(context.dm);
}

// An existing target counts as success and the source is then left alone. A rename survives the
// undoing of its script, so on the retry the source is gone and only this test lets the line pass.
void renameFile(const QString &argument)
{
    const auto [from, to] = splitAt(argument, QLatin1Char('='));
    const QString source = inside(ProgramFolder, from);
    const QString target = inside(ProgramFolder, to);
    if (!QFileInfo::exists(target) && !QFile::rename(source, target))
        throw InOutError(QStringLiteral("Cannot rename %1 to %2").arg(from, to));
}

// The deletions ignore their failures, and delete nothing outside their folder.
void deleteFile(const QString &folder, const QString &argument)
{
    // An empty path means the argument was refused. The isFile test keeps this command away from
    // folders, which are left to deleteTree.
    const QString path = PathInside(folder, argument);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::remove(path);
}

void deleteTree(const QString &argument)
{
    const QString path = PathInside(ProgramFolder, argument);
    if (!path.isEmpty() && QFileInfo(path).isDir()) {
        // Only the program's own Error is swallowed; an exception of another type still ends the
        // script.
        try {
            DeleteTree(path);
        } catch (const Error &) {
        }
    }
}

// The source is looked for in the program folder even for "[MoveFileData]"; targetFolder applies
// to the destination alone.
void moveFile(const QString &targetFolder, const QString &argument)
{
    const auto [from, to] = splitAt(argument, QLatin1Char('='));
    MoveFileOver(inside(ProgramFolder, from), inside(targetFolder, to));
}

void createDir(const QString &argument)
{
    // mkpath also creates missing parents and succeeds when the folder is already there, so a
    // retry passes.
    if (!QDir().mkpath(inside(ProgramFolder, argument)))
        throw InOutError(QStringLiteral("Cannot create the folder %1").arg(argument));
}

// An archive of the program folder unpacked into a folder of its name under targetFolder.
void unzip(const QString &targetFolder, const QString &argument)
{
    const QString archive = inside(ProgramFolder, argument);
    // Only the last extension is dropped: "Pack.v2.zip" unpacks into the folder "Pack.v2".
    const QString folder = inside(targetFolder, QFileInfo(argument).completeBaseName());
    try {
        archive::extract(archive, folder);
    } catch (const archive::ArchiveError &error) {
        // Raised again as InOutError, the type the other file commands here use for their
        // failures.
        throw InOutError(error.message());
    }
}

using Context = CommandContext;
using Text = QString;

// The closing bracket is part of each keyword, which keeps "[DeleteFile]" from also matching a
// "[DeleteFileData]" line. The commands ending in "Data" share their functions with the plain ones
// and differ only in the folder passed. A new command needs just a row here, with takesArgument
// set to suit how its line is written.
const Command commands[] = {
    {"[Message]", true, [](const Context &c, const Text &a) { call(c.hooks.status, a); }},
    {"[RegKey]", true,
     [](const Context &, const Text &a) { writeConfigPair(QStringLiteral("Settings"), a); }},
    {"[FTPConfig]", true,
     [](const Context &, const Text &a) { writeConfigPair(QStringLiteral("FTP"), a); }},
    {"[DeleteRegKey]", true,
     [](const Context &, const Text &a) { Registry::deleteValue(Registry::programKey(), a); }},
    {"[DeleteIniKey]", true, [](const Context &, const Text &a) { deleteIniKey(a); }},
    {"[UpdateMatings]", false, [](const Context &c, const Text &) { updateMatings(c); }},
    {"[ColumnEditor]", true, runColumnEditor},
    {"[CheckMastitis]", false,
     [](const Context &c, const Text &) { quietly(c, [](HerdRecalc &r) { r.CheckMastitis(); }); }},
    {"[PercentChange]", false, [](const Context &c, const Text &) { percentChange(c); }},
    {"[LastTest]", false,
     [](const Context &c, const Text &) { quietly(c, [](HerdRecalc &r) { r.LastTest(); }); }},
    {"[VetCheck]", false,
     [](const Context &c, const Text &) {
         if (c.hooks.calcVetCheck)
             c.hooks.calcVetCheck();
     }},
    {"[Weights]", false, [](const Context &c, const Text &) { recalcWeights(c); }},
    {"[BuildPedigree]", false,
     [](const Context &c, const Text &) {
         quietly(c, [](HerdRecalc &r) { r.BuildAllPedigree(); });
     }},
    {"[UUID]", false, [](const Context &c, const Text &) { addUUIDs(c); }},
    {"[ConceptionDates]", false,
     [](const Context &c, const Text &) {
         c.dm.RunFileSQLByLine(programFile(QStringLiteral("Settings\\CheckInCalf.SQL")), false,
                               QString());
     }},
    {"[ImportMailServers]", false,
     [](const Context &c, const Text &) { maintenance::ImportMailServers(c.dm); }},
    {"[RenameFile]", true, [](const Context &, const Text &a) { renameFile(a); }},
    {"[DeleteFile]", true, [](const Context &, const Text &a) { deleteFile(ProgramFolder, a); }},
    {"[DeleteFileData]", true, [](const Context &, const Text &a) { deleteFile(DataPath, a); }},
    {"[DeleteTree]", true, [](const Context &, const Text &a) { deleteTree(a); }},
    {"[MoveFile]", true, [](const Context &, const Text &a) { moveFile(ProgramFolder, a); }},
    {"[MoveFileData]", true, [](const Context &, const Text &a) { moveFile(DataPath, a); }},
    {"[CreateDir]", true, [](const Context &, const Text &a) { createDir(a); }},
    {"[ReadOnly]", true,
     [](const Context &, const Text &a) { SetReadOnly(inside(ProgramFolder, a)); }},
    {"[ReadOnlyData]", true,
     [](const Context &, const Text &a) { SetReadOnly(inside(DataPath, a)); }},
    {"[NotReadOnly]", true,
     [](const Context &, const Text &a) { ClearReadOnly(inside(ProgramFolder, a)); }},
    {"[NotReadOnlyData]", true,
     [](const Context &, const Text &a) { ClearReadOnly(inside(DataPath, a)); }},
    {"[Unzip]", true, [](const Context &, const Text &a) { unzip(ProgramFolder, a); }},
    {"[UnzipData]", true, [](const Context &, const Text &a) { unzip(DataPath, a); }},
};

} // namespace

// Empty until it is assigned, so a "[ColumnEditor]" line run before then needs the hook in Hooks.
std::function<void(const QStringList &parts)> UpdateScripts::ColumnEditorCommand;

// Brings both paths to one cleaned form and then compares their beginnings. The result is a full
// path with forward slashes, and the file need not exist.
QString PathInside(const QString &folder, const QString &relativePath)
{
    if (relativePath.trimmed().isEmpty())
        return {};
    QString relative = relativePath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The colon test also refuses drive-relative forms such as "C:Old.txt", which do not count as
    // absolute paths.
    if (QDir::isAbsolutePath(relative) || relative.contains(QLatin1Char(':')))
        return {};
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    // Cleaning resolves each ".." before the comparison; otherwise "Sub/../../Old.txt" would still
    // begin with the base and pass.
    const QString path = QDir::cleanPath(resolvePath(base, relative));
    // The added slash matters. With the base "C:/Farm", the argument "../Farm2/a.txt" becomes
    // "C:/Farm2/a.txt", which begins with "C:/Farm" but not with "C:/Farm/". The folder itself
    // fails the same test.
    if (!path.startsWith(base + QLatin1Char('/')))
        return {};
    return path;
}

// The data module and the window are held by reference and must outlive this object; the hooks
// become its own.
UpdateScripts::UpdateScripts(Tdm &data, Progress &importWindow, Hooks hooks)
    : dm_(data),
      importWindow_(importWindow),
      hooks_(std::move(hooks))
{
}

// Returns bare names, which RunUpdateFile resolves against the program folder again. Hidden files
// are included.
QStringList UpdateScripts::UpdateFileNames(const QString &extension)
{
    QStringList names;
    const QString suffix = QLatin1Char('.') + extension;
    for (const QFileInfo &entry : QDir(ProgramFolder).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (entry.fileName().endsWith(suffix, Qt::CaseInsensitive))
            names.append(entry.fileName());
    }
    // Letter case is ignored first and then used to separate names that differ in nothing else, so
    // the order is the same whatever order the folder lists them in.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

// Each list is taken just before its loop. An "*.SSQ" file that an "*.SQL" script moves into the
// program folder therefore still runs in this pass, while a newly added "*.SQL" file waits for the
// next one. An exception leaves both loops at once.
void UpdateScripts::RunUpdateFiles()
{
    for (const QString &name : UpdateFileNames(QStringLiteral("SQL")))
        RunUpdateFile(name, true);
    for (const QString &name : UpdateFileNames(QStringLiteral("SSQ")))
        RunUpdateFile(name, false);
}

void UpdateScripts::RunUpdateFile(const QString &fileName, bool deleteAfter)
{
    const QString path = inside(ProgramFolder, fileName);
    QStringList lines;
    if (!text::readLines(path, lines))
        throw InOutError(QStringLiteral("Cannot read %1").arg(path));
    // Refused before any line runs: the file commands of a script are not undone.
    for (int index = 0; index < lines.size(); ++index)
        if (isSqlLine(lines.at(index)) && controlsTransactions(lines.at(index)))
            throw InvalidInput(
                QStringLiteral(
                    "The update script %1 cannot run: its line %2, \"%3\", would begin, end or undo a "
                    "transaction, or attach, detach or compact a database. A script runs whole or not "
                    "at all; nothing of it was done, and it stays for the next start.")
                    .arg(QDir::toNativeSeparators(path))
                    .arg(index + 1)
                    .arg(lines.at(index).trimmed().left(200)));

    // The whole file or none of it: a command that fails undoes the file's statements, and the
    // file stays for the next start-up.
    db::Transaction script(dm_.db);
    // The caption counts lines from 0, whereas the refusal message above counts from 1.
    for (int index = 0; index < lines.size(); ++index) {
        runLine(lines.at(index));
        call(hooks_.caption, QStringLiteral("Upgrade Line : %1").arg(index));
    }
    script.commit();
    // Deleted only after the commit, because a commit that failed with the file already gone would
    // leave nothing to retry.
    if (deleteAfter)
        DeleteIfExists(path);
    call(hooks_.caption, hooks_.mainCaption);
}

// The line is traced before it runs, so after a failure the last traced line is the one that
// failed.
void UpdateScripts::runLine(const QString &line)
{
    call(hooks_.trace, QStringLiteral("Startup - ") + line);
    if (line.startsWith(QLatin1String("-/"))) {
        // Drops three characters at each end: "-/ text -/" has 10, so 4 are taken from index 3,
        // giving "text".
        call(hooks_.status, line.mid(3, line.length() - 6));
        return;
    }
    if (!line.startsWith(QLatin1Char('['))) {
        if (!line.trimmed().isEmpty())
            dm_.RunSQL(line);
        return;
    }
    // The result is ignored, so a command this program does not know is passed over and the script
    // goes on.
    runCommand(line);
}

// Keywords are compared with letter case, and the first matching row wins. True means that a
// command was found and returned; a command that fails throws instead.
bool UpdateScripts::runCommand(const QString &line)
{
    const CommandContext context{dm_, importWindow_, hooks_};
    for (const Command &command : commands) {
        const QLatin1String keyword(command.keyword);
        if (command.takesArgument ? !line.startsWith(keyword) : line != keyword)
            continue;
        // Skips the keyword and one separating character: for "[RegKey] ShowChangeLog=Yes" the
        // keyword has 8 characters, so the argument starts at index 9.
        command.run(context, command.takesArgument ? line.mid(keyword.size() + 1) : QString());
        return true;
    }
    return false;
}

} // namespace qw

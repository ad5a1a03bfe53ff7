#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

class Progress;
class Tdm;

// The update scripts an installation is brought up to date with: text files beside the program,
// "*.SQL" (run once, deleted afterwards) and "*.SSQ" (kept, run again at every start-up at which
// an update file is present). Each line is an SQL statement, a status line "-/ text -/" for the
// splash window, or a bracketed command ("[RegKey] ShowChangeLog=Yes", "[DeleteFileData] Old.txt",
// "[ColumnEditor] AddMaskReports,Columns,Mask,0.00" ...).
//
// A file runs inside one savepoint: when a command fails the file's statements are undone, the
// file is kept and the error goes on to the caller, so the retry at the next start-up applies
// its rows once. A single failing SQL line is skipped, as are failing deletions. Path arguments
// are relative to the program folder (commands ending "Data": the data folder) and must stay
// inside it.
class UpdateScripts {
public:
    // What the scripts reach outside the data core; a hook left empty is skipped, except the
    // column editor's, whose absence fails the "[ColumnEditor]" line.
    struct Hooks {
        std::function<void(const QString &text)> status;     // the splash window's status line
        std::function<void(const QString &line)> trace;      // the splash window's start-up trace
        std::function<void(const QString &caption)> caption; // the main window's caption
        QString mainCaption;                                 // put back after each file
        std::function<void()> calcVetCheck;                  // every cow's vet-check reminder
        // One "[ColumnEditor]" line, its argument split at ",": parts[0] names the operation
        // ("PositionRebuildGroups", "EraseSectionGroups", "EraseSectionReports",
        // "AddColumnGroups", "AddMaskGroups", "AddMaskReports", "AddKey"), the rest are its
        // arguments. Raises when a layout file cannot be written.
        std::function<void(const QStringList &parts)> columnEditor;
    };

    UpdateScripts(Tdm &data, Progress &importWindow, Hooks hooks);

    // The column editor's file operations, filled by the column editor when the program starts;
    // used for "[ColumnEditor]" lines when Hooks::columnEditor is empty.
    static std::function<void(const QStringList &parts)> ColumnEditorCommand;

    // The "*.SQL" files of the program folder, then the "*.SSQ" files, each in name order (the
    // extension in any letter case). Raises the first file's error; later files wait for the
    // next start-up.
    void RunUpdateFiles();
    // Runs one file of the program folder; deletes it afterwards when deleteAfter.
    void RunUpdateFile(const QString &fileName, bool deleteAfter);

    // The files RunUpdateFiles runs, in its order.
    static QStringList UpdateFileNames(const QString &extension);

private:
    void runLine(const QString &line);
    // Runs a bracketed command line; false when it names no command (the line is skipped).
    bool runCommand(const QString &line);

    Tdm &dm_;
    Progress &importWindow_;
    Hooks hooks_;
};

// The path of relativePath inside folder (each part matched in any letter case); empty when it
// names the folder itself, is empty, or leads outside it ("..", an absolute path).
QString PathInside(const QString &folder, const QString &relativePath);

} // namespace qw

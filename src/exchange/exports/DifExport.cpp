/*
 * Turns a herd's DIF record files into finished files in a folder, loose or as one zip, then words
 * the result or mails it. Saving and mailing share writeSet, which has the record files written in
 * a staging folder and touches the target folder only once that has succeeded. Saving takes folder
 * and base name from the chosen path; mailing uses the Upload folder and the herd code. An empty
 * list of paths means there is nothing to report or attach.
 */
#include "exchange/exports/DifExport.h"

#include "core/Errors.h"
#include "exchange/dif/DifWriter.h"
#include "exchange/exports/CentreUpload.h"
#include "exchange/exports/ExportFiles.h"
#include "platform/Progress.h"

#include <QDir>
#include <QFileInfo>

namespace qw::exports {

namespace {

// The set written in a folder of its own, then moved (or zipped) into folder under base. Each
// chosen type's earlier file there goes, whether or not the herd has rows of that type now, so
// that a set sent later never carries an old season's file (nor an old zip of an empty set).
QStringList writeSet(Tdm &dm, const QString &herdCode, const DifExportChoice &choice,
                     const QString &folder, const QString &base, Progress *progress)
{
    // Checked before the folder is made, so a base that cannot be a file name raises InvalidInput
    // with nothing created or deleted.
    requireFileNamePart(base, QStringLiteral("File name"));
    QDir().mkpath(folder);
    StagingFolder staging(folder);
    const QStringList written =
        dif::CreateDIF(dm, staging.path(base), choice.types, choice.internalId, herdCode, progress);
    if (choice.zip) {
        const QString zip = QDir(folder).filePath(base + QStringLiteral(".zip"));
        if (written.isEmpty()) {
            staging.replaceInto(folder, QFileInfo(zip).fileName(), {});
            return {};
        }
        if (progress) {
            progress->setTitlePicture(QStringLiteral("DIF.bmp"));
            progress->setStatus(QStringLiteral("Compressing File"));
        }
        zipInto(zip, written);
        return {zip};
    }
    QStringList moved;
    // Goes by the chosen types, not by the files written: with 101 and 102 chosen and only ABC.101
    // written, the pass for 102 hands over no files and so just deletes an earlier ABC.102. The
    // returned paths follow the order of choice.types.
    for (const QString &type : choice.types) {
        const QString name = base + QLatin1Char('.') + type;
        QStringList files;
        for (const QString &f : written)
            if (QFileInfo(f).fileName() == name)
                files << f;
        moved << staging.replaceInto(folder, name, files);
    }
    return moved;
}

} // namespace

// The recipient is tested first, so its message wins when the types are missing too; without mail
// the recipient is ignored.
QString difExportProblem(const DifExportChoice &choice, bool mail, const QString &recipient)
{
    if (mail && recipient.isEmpty())
        return QStringLiteral("Send by e-Mail selected, Please select a recipient.");
    if (choice.types.isEmpty())
        return QStringLiteral("No files selected to export.");
    return {};
}

QStringList SaveDifExport(Tdm &dm, const QString &herdCode, const DifExportChoice &choice,
                          const QString &chosenFile, Progress *progress)
{
    // Only the last extension is dropped, so "ABC.1.zip" gives the base "ABC.1".
    const QFileInfo chosen(chosenFile);
    return writeSet(dm, herdCode, choice, chosen.absolutePath(), chosen.completeBaseName(),
                    progress);
}

QString DifSavedMessage(const QStringList &written)
{
    if (written.isEmpty())
        return QStringLiteral("There was nothing to export: no file was written.");
    if (written.size() == 1 && written.first().endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        return QStringLiteral("The DIF files were written into %1.")
            .arg(QDir::toNativeSeparators(written.first()));
    // The first path's folder stands for all, as writeSet puts a set in one folder. That folder is
    // filled in last, so a percent sign in it is not taken for a placeholder.
    const QString folder = QDir::toNativeSeparators(QFileInfo(written.first()).absolutePath());
    return written.size() == 1
               ? QStringLiteral("1 file written to %1.").arg(folder)
               : QStringLiteral("%1 files written to %2.").arg(written.size()).arg(folder);
}

QStringList DifMailFiles(Tdm &dm, const QString &herdCode, const DifExportChoice &choice,
                         Progress *progress)
{
    return existingNonEmpty(writeSet(dm, herdCode, choice, uploadFolder(), herdCode, progress));
}

bool MailDifExport(Tdm &dm, const QString &herdCode, const DifExportChoice &choice,
                   const QString &bookName, Progress *progress)
{
    // False covers both an empty set, for which no mail is attempted, and a sending that failed.
    const QStringList files = DifMailFiles(dm, herdCode, choice, progress);
    if (files.isEmpty())
        return false;
    return AddressBookSend({bookName, QStringLiteral("DIF Files From Quillowen"),
                            herdMailBody(dm, herdCode, QStringLiteral("Quillowen DIF Files"), {},
                                         QStringLiteral("Name: ")),
                            files, true});
}

} // namespace qw::exports

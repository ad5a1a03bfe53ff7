/*
 * Turns a picture name into a file in the Settings folder and loads it, reporting the path only
 * when the load succeeds.
 */
#include "core/ui/SettingsPicture.h"

#include "core/SharedGlobals.h"

#include <QImageReader>

namespace qw {

namespace {

// "Herd.bmp" and "Settings\Herd.bmp" both name the picture in the program's Settings folder.
QString settingsPicturePath(const QString &fileName)
{
    QString name = fileName.trimmed();
    // At most one prefix comes off: "settings/Herd.bmp" becomes "Herd.bmp", and the folder is put
    // back below.
    for (const QLatin1String prefix : {QLatin1String("Settings\\"), QLatin1String("Settings/")}) {
        if (name.startsWith(prefix, Qt::CaseInsensitive)) {
            name.remove(0, prefix.size());
            break;
        }
    }
    return programFile(QStringLiteral("Settings\\") + name);
}

} // namespace

QPixmap loadSettingsPicture(const QString &fileName, QString *path)
{
    // Cleared first, so that each early or failed return leaves the caller with an empty path.
    if (path)
        path->clear();
    if (fileName.trimmed().isEmpty())
        return {};
    const QString file = settingsPicturePath(fileName);
    QImageReader reader(file);
    // The content decides the format, so a JPEG named "Herd.bmp" still loads.
    reader.setDecideFormatFromContent(true);
    QPixmap picture = QPixmap::fromImageReader(&reader);
    if (!picture.isNull() && path)
        *path = file;
    return picture;
}

} // namespace qw

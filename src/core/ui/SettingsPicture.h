#pragma once

#include <QPixmap>
#include <QString>

namespace qw {

// A title picture from the Settings folder beside the program ("Herd.bmp", also given as
// "Settings\Herd.bmp"), in any format Qt reads whatever its extension says. A null picture for
// no name or a file that is missing or unreadable; path (when given) receives the file read, or
// is cleared.
QPixmap loadSettingsPicture(const QString &fileName, QString *path = nullptr);

} // namespace qw

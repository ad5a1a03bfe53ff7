/*
 * Writes the event colours through an IniDocument loaded from the settings file, and copies them
 * into the shared EventColourTable only after the save succeeds, so the table and the file do not
 * part on a failed write.
 */
#include "shell/maintenance/EventColourFile.h"

#include "platform/IniDocument.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace qw {

QString EventColourLabel(int eventNumber)
{
    static const char *const labels[] = {"Calving", "Dry Off",   "Flush",    "Heat Observed",
                                         "Mating",  "Preg Test", "Sold",     "Treatment",
                                         "Died",    "LiveStock", "Vet Check"};
    // Event numbers start at 1 and the array at 0, so 11 reads labels[10]; numbers outside 1 to 11
    // give an empty string.
    return eventNumber >= 1 && eventNumber <= 11 ? QString::fromLatin1(labels[eventNumber - 1])
                                                 : QString();
}

bool SaveEventColours(const std::array<EventColourPair, 11> &colours, QString *why)
{
    const QString path = programFile(QStringLiteral("Settings/EventColours.Ini"));
    IniDocument doc = IniFile(path).document();
    for (int i = 1; i <= 11; ++i) {
        doc.setValue(QStringLiteral("FG"), QString::number(i), colours[std::size_t(i - 1)].text);
        doc.setValue(QStringLiteral("BG"), QString::number(i),
                     colours[std::size_t(i - 1)].background);
    }
    // The folder is created first because saving would fail without it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!doc.save(path, why))
        return false;
    EventColourTable = colours;
    return true;
}

} // namespace qw

/*
 * Helpers that the statistics tabs share for progress, the scratch table, percentages and row
 * counts. A CalendarRun marks the page busy and shows the progress window, and its destructor
 * undoes both, so an exception during the run also restores the page. It does not check for the
 * picture itself; RequireCalendarPicture is a separate call.
 */
#include "events/calendar/CalendarSupport.h"

#include "core/CalcFields.h"
#include "core/Errors.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "events/calendar/CalendarPorts.h"
#include "platform/Progress.h"

#include <QDir>
#include <QFileInfo>

namespace qw {

void RequireCalendarPicture()
{
    const QString path =
        programFile(QStringLiteral("Settings\\") + QLatin1String(kCalendarPicture));
    if (!QFileInfo(path).isFile())
        throw InOutError(QStringLiteral("Cannot open file \"%1\". The file does not exist.")
                             .arg(QDir::toNativeSeparators(path)));
}

Progress &StartCalendarProgress(const QString &status, int maximum)
{
    Progress &progress = dm->importProgress();
    progress.setTitlePicture(QString::fromLatin1(kCalendarPicture));
    progress.start(status, maximum);
    progress.breathe();
    return progress;
}

CalendarRun::CalendarRun(CalendarView &view, const QString &status, int maximum) : view_(view)
{
    view_.SetBusy(true);
    progress_ = &StartCalendarProgress(status, maximum);
}

CalendarRun::~CalendarRun()
{
    progress_->hide();
    view_.SetBusy(false);
}

void DropReproTemp()
{
    if (!dm->TableExists(QStringLiteral("ReproTemp")))
        return;
    dm->RunSQL(QStringLiteral("DROP TABLE ReproTemp"));
}

QString PercentText(double n, double d)
{
    // A half goes to the even neighbour: 1 of 8 is 12.5 and gives "12", 3 of 8 is 37.5 and gives
    // "38".
    if (d == 0)
        return {};
    return QString::number(qint64(calc::roundHalfEven(n / d * 100)));
}

int CountRows(const QString &jetSql)
{
    try {
        return dm->GetRecordCount(jetSql);
    } catch (const DatabaseError &) {
        // Keeps a failed query apart from one that found 0 rows.
        return -1;
    }
}

} // namespace qw

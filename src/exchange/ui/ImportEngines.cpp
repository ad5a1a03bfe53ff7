#include "exchange/ui/ImportEngines.h"

#include "core/Tdm.h"
#include "core/ui/Import.h"
#include "exchange/HerdTestImport.h"
#include "exchange/ProductionErrorCheck.h"

#include <QApplication>
#include <QCursor>

namespace qw::importWindow {

namespace {

struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

bool ImportHT(const QString &fileName)
{
    struct ShownWhileRunning {
        ShownWhileRunning() { if (frmImport) frmImport->show(); }
        ~ShownWhileRunning() { if (frmImport) frmImport->hide(); }
    } shown;
    WaitCursor wait;
    HerdTestImport import(*dm, HerdTestServices::forProgram(*dm));
    return import.ImportHT(fileName);
}

QStringList ProductionErrorCheck()
{
    WaitCursor wait;
    return qw::ProductionErrorCheck(*dm, &dm->importProgress());
}

} // namespace qw::importWindow

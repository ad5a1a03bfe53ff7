/*
 * Runs the herd-test import and the production data error check on the program's data module, with
 * an hourglass cursor up for as long as either works.
 */
#include "exchange/ui/ImportEngines.h"

#include "core/Tdm.h"
#include "core/ui/Hourglass.h"
#include "core/ui/Import.h"
#include "exchange/HerdTestImport.h"
#include "exchange/ProductionErrorCheck.h"

namespace qw::importWindow {

bool ImportHT(const QString &fileName)
{
    // A guard object, so the progress window is hidden again on each way out, an exception
    // included.
    struct ShownWhileRunning {
        ShownWhileRunning()
        {
            if (frmImport)
                frmImport->show();
        }
        ~ShownWhileRunning()
        {
            if (frmImport)
                frmImport->hide();
        }
    } shown;
    const Hourglass wait;
    HerdTestImport import(*dm, HerdTestServices::forProgram(*dm));
    return import.ImportHT(fileName);
}

QStringList ProductionErrorCheck()
{
    const Hourglass wait;
    return qw::ProductionErrorCheck(*dm, &dm->importProgress());
}

} // namespace qw::importWindow

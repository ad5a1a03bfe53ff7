#pragma once

#include <QString>
#include <QStringList>

// The import window's engines as the pages call them: each runs on the program's data module
// with the import window (frmImport) as its progress window and the data core's key renames and
// internal backup. The engines themselves live in the GUI-free exchange library
// (exchange/HerdTestImport.h, exchange/ProductionErrorCheck.h, exchange/dif/).
namespace qw::importWindow {

// The herd-test import of the set whose base name is fileName's; true when it ran to the end.
bool ImportHT(const QString &fileName);
// The production data error check; the report's lines.
QStringList ProductionErrorCheck();

} // namespace qw::importWindow

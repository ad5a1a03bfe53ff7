#pragma once

#include <QString>
#include <functional>

namespace qw {

class Progress;
class Prompter;
class Tdm;

// What every import of farm data is given: the data module it writes through, the prompter
// that shows its messages, the progress window it reports on and the main window's current herd.
// An import is one user action: it runs in one transaction and returns whether it went through;
// when it returns false the farm is as it was and the farmer has been told why.
struct ImportContext {
    Tdm &dm;
    Prompter &prompter;
    Progress &progress;
    // The herd selector's herd code: cow numbers of a file are matched within it.
    QString herdCode;
    // Opens the program's datasets again after the import ("Resetting Open Tables"). Empty:
    // the data module's own (ResetOpenTables).
    std::function<void()> reopenDatasets{};

    void resetOpenTables() const;
};

} // namespace qw

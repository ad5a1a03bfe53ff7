#pragma once

#include "exchange/datatransfer/DataTransOperations.h"

#include <QString>
#include <functional>

namespace qw {

// The operations of other windows that the Data Transfer page starts. Each is filled at
// start-up by the window that provides it; the page shows a button or menu item disabled while
// its operation is empty, and looks again every time it is shown.
struct DataTransPageHooks {
    // The transfer window, file-location chooser, upload list and data copy to the maker.
    static DataTransOperations transfer;

    // Import Cow Data menu: the entry's caption, a sub-menu's entry after "/"
    // ("National ID's", "NLIS Information/MS Excel csv File", "Matings/DIF 108 File").
    static std::function<void(const QString &entry)> importCowData;
    // The hidden "Import Internet Backup" item of the same menu.
    static std::function<void()> importInternetBackup;
    // Import Bull Data menu: "Import National ID's", "Import Preferred Mating Sires".
    static std::function<void(const QString &entry)> importBullData;

    // Data Export: the DIF export dialog with its "Export Internal ID's" box.
    static std::function<void(bool exportInternalIds)> exportDIF;
    static std::function<void()> sendInCalf;
    // "ABS GMS", "Genetics Australia GeneScreen", "Semex Optimate", "ST Genetics Genomic File".
    static std::function<void(const QString &item)> exportToOtherPackage;

    // Breed Society: the e-Reg window; true when it sent the registrations (then the data-copy
    // offer follows).
    static std::function<bool()> electronicRegistration;

    // Setup: "Import NEW Herd", and "Mistro Farm" / "SmartHerd".
    static std::function<void()> importNewHerd;
    static std::function<void(const QString &package)> importFromOtherPackage;

    // Transfers: the copy (false) or move (true) of picked cows, and the transfer import.
    static std::function<void(bool move)> copyCows;
    static std::function<void()> importCowsFromAnotherQuillowen;
};

} // namespace qw

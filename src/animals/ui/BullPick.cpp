/*
 * Runs the bull search as a modal dialog and copies the NationalID, BullID, Name and Breed of the
 * row it ends on into a PickedBull.
 */
#include "animals/ui/BullPick.h"

#include "animals/ui/BullSearchDialog.h"

namespace qw {

std::optional<PickedBull> PickBull(QWidget *parent, const QString &currentHerd)
{
    TfrmBullSearch search(currentHerd, parent);
    search.setSearchText(QString());
    search.setBreed(QString());
    std::optional<PickedBull> picked;
    // Cancel, a closed list and an empty list leave picked as nullopt.
    if (search.exec() == QDialog::Accepted && search.qBullSearch.isOpen()
        && !search.qBullSearch.isEmpty()) {
        const db::Dataset &bull = search.qBullSearch;
        picked = PickedBull{
            bull.asString(QStringLiteral("NationalID")), bull.asString(QStringLiteral("BullID")),
            bull.asString(QStringLiteral("Name")), bull.asString(QStringLiteral("Breed"))};
    }
    search.qBullSearch.close();
    return picked;
}

} // namespace qw

#include "animals/ui/BullPick.h"

#include "animals/bulls/BullQueries.h"
#include "platform/Prompter.h"

namespace qw {

std::optional<PickedBull> PickBull(QWidget *parent, const QString &currentHerd)
{
    Q_UNUSED(parent)
    Q_UNUSED(currentHerd)
    const auto answer = prompter().inputText(QStringLiteral("Bull Search"), QStringLiteral("Enter Bull ID"), QString());
    if (!answer || answer->trimmed().isEmpty())
        return std::nullopt;
    const auto rows = bulls::rowsOf(QStringLiteral("SELECT NationalID, BullID, Name, Breed FROM Bull WHERE BullID = ?"),
                                    {answer->trimmed().toUpper()});
    if (rows.isEmpty()) {
        prompter().information(QStringLiteral("Sire Not Found."));
        return std::nullopt;
    }
    const QVariantMap &b = rows.first();
    return PickedBull{b.value("NationalID").toString(), b.value("BullID").toString(),
                      b.value("Name").toString(), b.value("Breed").toString()};
}

} // namespace qw

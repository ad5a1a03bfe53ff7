/*
 * Lists the factory bands by name with the BandID as item data, so callers work with IDs and not
 * with list positions.
 */
#include "animals/ui/BandCombo.h"

#include "core/Tdm.h"
#include "core/db/Dataset.h"

namespace qw {

BandCombo::BandCombo(QWidget *parent) : QComboBox(parent)
{
    reload();
}

void BandCombo::reload()
{
    // Read before clear(), which drops the choice. On the first load this is 0, so band 1 is
    // chosen below.
    const int chosen = bandId();
    clear();
    if (!dm || !dm->DatabaseOpen())
        return;
    auto bands = dm->NewQuery();
    bands->setSql(QStringLiteral("SELECT BandID, BandName FROM FactoryBands ORDER BY BandID"));
    bands->open();
    for (int row = 0; row < bands->recordCount(); ++row) {
        bands->setCurrentRow(row);
        addItem(bands->asString(QStringLiteral("BandName")),
                int(bands->asInteger(QStringLiteral("BandID"))));
    }
    setBandId(chosen > 0 ? chosen : 1);
}

// 0 means that no band is chosen.
int BandCombo::bandId() const
{
    return currentIndex() < 0 ? 0 : currentData().toInt();
}

void BandCombo::setBandId(int bandId)
{
    // An ID that is not listed gives index -1, which leaves nothing chosen.
    setCurrentIndex(findData(bandId));
}

} // namespace qw

#include "core/KeptCow.h"

#include "core/Tdm.h"

namespace qw {

std::function<bool(const QString &, const QString &)> KeptCowHooks::Locate;

namespace {

struct Kept {
    const Tdm *data = nullptr;
    QString herdCode;
    QString nationalId;
};

Kept &kept()
{
    static Kept cow;
    return cow;
}

} // namespace

void KeepCurrentCow(Tdm &data)
{
    const db::Dataset &cows = data.qCow;
    if (!cows.isOpen() || cows.currentRow() < 0
        || cows.asString(QStringLiteral("NationalID")).isEmpty())
        return;
    kept() = {&data, cows.asString(QStringLiteral("HerdCode")),
              cows.asString(QStringLiteral("NationalID"))};
}

bool ReturnToKeptCow(Tdm &data)
{
    const Kept cow = kept();
    if (cow.data != &data || cow.nationalId.isEmpty() || !data.qCow.isOpen())
        return false;
    kept() = {};
    // The herd list reopened on its first herd: back to hers first, so that the cow list is of
    // her herd again. A farm restored without her herd has no place for her.
    if (data.qHerdList.isOpen() && !cow.herdCode.isEmpty()
        && !data.qHerdList.locate(QStringLiteral("HerdCode"), cow.herdCode,
                                  db::LocateOption::CaseInsensitive))
        return false;
    if (KeptCowHooks::Locate)
        return KeptCowHooks::Locate(cow.herdCode, cow.nationalId);
    return data.qCow.locate(QStringLiteral("NationalID"), cow.nationalId);
}

} // namespace qw

#pragma once

#include "../HerdTestFixture.h"

#include "exchange/datatransfer/DataTransfer.h"
#include "platform/Progress.h"
#include "support/FakeHost.h"

namespace qw::test {

// The Data Transfer page's logic on a small farm: scripted prompts, a silent progress window,
// the herd "1234567" current, and counters for the hooks of the other windows.
class DataTransferFixture : public HerdTestFixture {
public:
    DataTransferFixture()
    {
        farm.addHerd();
        transfer.herdTestServices = services;
        transfer.ops.offerDataCopy = [this] { ++dataCopyOffers; };
        transfer.ops.checkLastFerrowickUpload = [this] { ++dataCopyReminders; };
    }
    QString setting(const char *key, const QString &section = QStringLiteral("Settings"))
    {
        return ReadConfig(section, QLatin1String(key), QStringLiteral("<none>"));
    }

    ScriptedPrompter prompts;
    SilentProgress progress;
    FakeHost host;
    DataTransfer transfer{dm, host, progress};
    int dataCopyOffers = 0;
    int dataCopyReminders = 0;
};

} // namespace qw::test

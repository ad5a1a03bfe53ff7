#pragma once

// What the Bulls page's tests share: a small farm with the shipped settings and report
// definitions, a scripted prompter and a fake main window.

#include "core/Errors.h"
#include "core/Tdm.h"
#include "support/FakeHost.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"

#include <QDate>
#include <gtest/gtest.h>

namespace qw::test {

struct BullFixture : ::testing::Test {
    ScriptedPrompter prompts;
    SmallFarm farm;
    FakeHost host;

    BullFixture()
    {
        farm.folders().copyShippedFiles();
        farm.folders().copyShippedDataFiles();
        farm.addHerd();
    }

    QVariant value(const QString &sql) const { return farm.scalar(sql); }
    int count(const QString &sql) const { return farm.scalar(sql).toInt(); }
};

} // namespace qw::test

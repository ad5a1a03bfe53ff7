#pragma once

#include "support/SmallFarm.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace qw::test {

// The small farm with the short forms the main-window tests use: cows named by herd and number,
// statements whose failure fails the test, group files written into the data folder. The clock
// stands still at the moment the farm is made.
//
//     qw::test::TestFarm farm;
//     farm.addHerd("H1", "Home");
//     farm.addCow("H1", 12, "Daisy", "In Milk");
class TestFarm : public SmallFarm {
public:
    TestFarm();

    Tdm &dm() { return data(); }

    // Runs a Jet statement; fails the test when it does not run.
    void exec(const QString &sql);
    // The first column of the first row as text ("<no row>" when there is none).
    QString scalar(const QString &sql);

    void addHerd(const QString &herdCode, const QString &name = QString());
    // A cow with her NationalID made from the herd and number ("H1-12") unless given; extra
    // columns as name/value pairs.
    void addCow(const QString &herdCode, int cowId, const QString &name, const QString &status,
                const QVariantMap &extra = {});
    static QString nationalId(const QString &herdCode, int cowId);

    // A group file Groups/<name>.txt with the given lines (CR LF).
    void writeGroup(const QString &name, const QStringList &lines);
    // The standard query of a group with these condition lines.
    static QStringList groupQuery(const QStringList &conditions);
};

} // namespace qw::test

#pragma once

#include "support/TempFolders.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace qw {
class Tdm;
}

namespace qw::test {

// A data module on a new, empty farm database in temporary folders, installed as the program's
// dm for the life of the object (the one before is put back afterwards), with helpers that add
// herds and cows.
//
//     qw::test::TestFarm farm;
//     farm.addHerd("H1", "Home");
//     farm.addCow("H1", 12, "Daisy", "In Milk");
class TestFarm {
public:
    TestFarm();
    ~TestFarm();
    TestFarm(const TestFarm &) = delete;
    TestFarm &operator=(const TestFarm &) = delete;

    Tdm &dm() { return *dm_; }
    TempFolders &folders() { return folders_; }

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

private:
    TempFolders folders_;
    Tdm *dm_ = nullptr;
    Tdm *previous_ = nullptr;
};

} // namespace qw::test

#pragma once

// What the Events page's tests share: a small farm with something of everything, the page's logic
// on it with a scripted prompter, and fakes of its window, its helper dialogs and the main window.

#include "core/Common.h"
#include "core/DateSerial.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "events/CalfDetails.h"
#include "events/DonorSelection.h"
#include "events/EventPresenter.h"
#include "events/EventProcessing.h"
#include "events/MatingPickers.h"
#include "platform/Progress.h"
#include "support/FakeHost.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallFarm.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace qw::test {

class FakeView final : public EventView {
public:
    void ShowEntry() override {}
    void ShowTree() override {}
    void FocusField(EntryField field) override { focused = field; }
    bool PageVisible() const override { return visible; }
    void RefreshCowEvents() override { ++eventListsShown; }

    EntryField focused = EntryField::Other;
    bool visible = true;
    int eventListsShown = 0;
};

// The helper dialogs as a script: what each picker picks, what each calf dialog does.
class FakeDialogs final : public EventDialogs {
public:
    std::optional<PickedMating> PickPregTestMating(const MatingPickRequest &request) override
    {
        pregTestRequests << request;
        return pregTestPick;
    }
    std::optional<PickedMating> PickCalvingMating(const MatingPickRequest &request) override
    {
        calvingRequests << request;
        return calvingPick;
    }
    bool GetCalfDetails(CalfDetailsForm &calf) override
    {
        calfRequests << calf;
        if (calves.isEmpty())
            return false;
        return calves.takeFirst()(calf);
    }
    QString LegsTreated(const QString &heading) override
    {
        legsHeadings << heading;
        return legs;
    }
    void EditDonor(DonorSelection &donor) override
    {
        ++donorShown;
        ShowDonor(donor);
        if (chooseDonor)
            chooseDonor(donor);
        else
            CancelDonor(donor);
    }

    std::optional<PickedMating> pregTestPick;
    QList<MatingPickRequest> pregTestRequests;
    std::optional<PickedMating> calvingPick;
    QList<MatingPickRequest> calvingRequests;
    // One answer per calf dialog, in order: fills the calf and says whether it was saved.
    QList<std::function<bool(CalfDetailsForm &)>> calves;
    QList<CalfDetailsForm> calfRequests;
    QString legs = QStringLiteral("[]");
    QStringList legsHeadings;
    // Fills the donor dialog and saves it (SaveDonor) or cancels it.
    std::function<void(DonorSelection &)> chooseDonor;
    int donorShown = 0;
};

// A calf dialog answer: saved with a name (a heifer's name, a bull calf's stud name).
inline std::function<bool(CalfDetailsForm &)> calfNamed(const QString &name)
{
    return [name](CalfDetailsForm &calf) {
        if (calf.heifer())
            calf.name = name;
        else
            calf.studName = name;
        return true;
    };
}
inline std::function<bool(CalfDetailsForm &)> calfCancelled()
{
    return [](CalfDetailsForm &) { return false; };
}

class EventPageTest : public ::testing::Test {
protected:
    EventPageTest()
    {
        farm.folders().copyShippedFiles();
        sample = farm.addSample();
        savedGestation_ = GestationDays;
        GestationDays = 283;
        // Reminder settings as a farm keeps them.
        NoVisibleOestrusDays = 50;
        RepeatNoVisibleOestrusDays = 25;
        PregTestDueDays = 42;
        dm->setGaugeProgress(&gauge);
        dm->qCow.setSql(
            QStringLiteral("SELECT * FROM Cow WHERE HerdCode = '1234567' ORDER BY CowID"));
        dm->qCow.open();
        page.SetDefaults();
    }
    ~EventPageTest() override
    {
        GestationDays = savedGestation_;
        NoVisibleOestrusDays = RepeatNoVisibleOestrusDays = PregTestDueDays = 0;
        if (dm)
            dm->setGaugeProgress(nullptr);
    }

    using F = EntryField;
    QDate today() const { return farm.today(); }
    EventEntry &entry() { return page.entry(); }

    // The farmer types a cow's number and leaves the box.
    void enterCow(int cowId)
    {
        entry().setText(F::CowId, QString::number(cowId));
        page.FieldExited(F::CowId, F::Date);
    }
    // The farmer types a code and leaves the box for the first field of the event.
    void enterCode(const QString &code)
    {
        entry().setText(F::Event, code);
        page.FieldExited(F::Event, F::Other);
    }
    void set(EntryField field, const QString &value) { entry().setText(field, value); }
    void leave(EntryField field, EntryField towards = F::Other)
    {
        page.FieldExited(field, towards);
    }
    // Cows by number into table List, and group entry switched on.
    void listCows(const QList<int> &cowIds)
    {
        for (int cowId : cowIds)
            dm->RunSQL(QStringLiteral("INSERT INTO List (NationalID) SELECT NationalID FROM Cow "
                                      "WHERE HerdCode = '1234567' AND CowID = %1")
                           .arg(cowId));
        page.CowDetailsONOFF(false);
    }
    QString idOf(int cowId)
    {
        return farm
            .scalar(QStringLiteral("SELECT NationalID FROM Cow WHERE HerdCode = '1234567' "
                                   "AND CowID = %1 ORDER BY TerminationDate")
                        .arg(cowId))
            .toString();
    }
    QVariantMap cowNo(int cowId) { return farm.cow(idOf(cowId)); }
    // The cow's events of one code.
    QList<QVariantMap> eventsOf(int cowId, const QString &code)
    {
        return eventsOf(idOf(cowId), code);
    }
    QList<QVariantMap> eventsOf(const QString &nationalId, const QString &code)
    {
        QList<QVariantMap> found;
        for (const QVariantMap &e : farm.events(nationalId))
            if (e.value(QStringLiteral("Event")).toString() == code)
                found << e;
        return found;
    }

    ScriptedPrompter prompts;
    SmallFarm farm;
    SmallFarm::Sample sample;
    SilentProgress gauge;
    FakeView view;
    FakeDialogs dialogs;
    FakeHost host;
    EventPresenter page{view, dialogs, host};

private:
    int savedGestation_ = 0;
};

} // namespace qw::test

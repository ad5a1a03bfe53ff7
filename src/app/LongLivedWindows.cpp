/*
 * Collects factories instead of building anything itself: each page entry is called with the
 * page's parent, and each window entry is stored under a name until the start-up list is created.
 * The templates turn a class into such a factory, so the registrations stay one line each. The
 * factories share the global instance pointers and dm, and the data module is added first because
 * the progress windows attach themselves to it as they are made.
 */
#include "app/LongLivedWindows.h"

#include "animals/ui/BullFrame.h"
#include "animals/ui/CowFrame.h"
#include "animals/ui/HerdFrame.h"
#include "animals/ui/LactFrame.h"
#include "core/Tdm.h"
#include "core/ui/Connection.h"
#include "core/ui/Import.h"
#include "events/ui/AddCalf.h"
#include "events/ui/BullListC.h"
#include "events/ui/BullListP.h"
#include "events/ui/CalendarFrame.h"
#include "events/ui/Donor.h"
#include "events/ui/DrugFrame.h"
#include "events/ui/EventFrame.h"
#include "events/ui/GroupEvent.h"
#include "events/ui/Position.h"
#include "exchange/ui/DataTransFrame.h"
#include "exchange/ui/Internet.h"
#include "shell/StartupWindows.h"
#include "shell/ui/Gauge.h"
#include "shell/ui/Herds.h"
#include "shell/ui/Main.h"
#include "shell/ui/SelectCow.h"
#include "shell/ui/SelectCowName.h"
#include "shell/ui/Sort.h"

namespace qw {
namespace {

// The data module: it owns the one database connection and reads the data folder from
// Config.Ini, without opening the connection yet (the start-up sequence opens it).
QObject *createDataModule()
{
    // The global is set before DataModuleCreate runs, so code reached from there can already find
    // the module through dm.
    dm = new Tdm();
    dm->DataModuleCreate();
    return dm;
}

// A window made at start-up, kept in its instance variable.
template <typename Window>
StartupWindows::Create window(Window *&instance)
{
    // The pointer is captured by reference, because the factory runs later and must write the
    // global itself, not a copy. The variable must therefore outlive the factory.
    return [&instance]() -> QObject * {
        instance = new Window();
        return instance;
    };
}

// A progress window that the data module's jobs report on for the whole run; the data module
// forgets it should the window go first.
template <typename Window>
StartupWindows::Create progressWindow(Window *&instance, void (Tdm::*setProgress)(Progress *))
{
    return [&instance, setProgress]() -> QObject * {
        instance = new Window();
        // Without a data module the window is still made, but nothing reports to it.
        if (dm) {
            (dm->*setProgress)(instance);
            // The lambda captures only the setter, never the window, which is already being torn
            // down when destroyed is emitted. dm is tested again because the module may be gone by
            // then.
            QObject::connect(instance, &QObject::destroyed, [setProgress] {
                if (dm)
                    (dm->*setProgress)(nullptr);
            });
        }
        return instance;
    };
}

// The frame is made only when the factory is called, with the parent given in that call.
template <typename Frame>
TfrmMain::PageFactory frame()
{
    return [](QWidget *parent) -> PageFrame * { return new Frame(parent); };
}

} // namespace

void registerPageFrames()
{
    TfrmMain::setPageFactory(TfrmMain::Page::Herd, frame<TfraHerd>());
    TfrmMain::setPageFactory(TfrmMain::Page::Bull, frame<TfraBull>());
    TfrmMain::setPageFactory(TfrmMain::Page::Cow, frame<TfraCow>());
    TfrmMain::setPageFactory(TfrmMain::Page::Lact, frame<TfraLact>());
    TfrmMain::setPageFactory(TfrmMain::Page::Event, frame<TfraEvent>());
    TfrmMain::setPageFactory(TfrmMain::Page::Calendar, frame<TfraCalendar>());
    TfrmMain::setPageFactory(TfrmMain::Page::Drugs, frame<TfraDrugs>());
    TfrmMain::setPageFactory(TfrmMain::Page::DataTrans, frame<TfraDataTrans>());
}

void addLongLivedWindows(StartupWindows &windows)
{
    // Must stay first: a progress window made before dm exists would skip its registration and
    // never be attached later.
    windows.add(QStringLiteral("dm"), createDataModule);
    windows.add(QStringLiteral("frmMain"), window(frmMain));
    windows.add(QStringLiteral("frmImport"), progressWindow(frmImport, &Tdm::setImportProgress));
    windows.add(QStringLiteral("frmGauge"), progressWindow(frmGauge, &Tdm::setGaugeProgress));
    windows.add(QStringLiteral("frmBullListC"), window(frmBullListC));
    windows.add(QStringLiteral("frmBullListP"), window(frmBullListP));
    windows.add(QStringLiteral("frmSelectCowName"), window(frmSelectCowName));
    windows.add(QStringLiteral("frmSelectCow"), window(frmSelectCow));
    windows.add(QStringLiteral("frmGroupEvent"), window(frmGroupEvent));
    windows.add(QStringLiteral("frmPosition"), window(frmPosition));
    windows.add(QStringLiteral("frmAddCalf"), window(frmAddCalf));
    windows.add(QStringLiteral("frmDonor"), window(frmDonor));
    windows.add(QStringLiteral("frmInternet"), window(frmInternet));
    windows.add(QStringLiteral("frmSort"), window(frmSort));
    windows.add(QStringLiteral("frmHerds"), window(frmHerds));
    windows.add(QStringLiteral("frmConnection"), window(frmConnection));
}

} // namespace qw

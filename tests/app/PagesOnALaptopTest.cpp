// Every page and tab of the main window, laid out as a maximised window on a 1366x768 laptop
// screen shows it: its buttons lie inside the window without scrolling, the page area does not
// scroll, and the lists and charts take the height that is left.

#include "app/LongLivedWindows.h"
#include "app/Program.h"
#include "animals/ui/BullFrame.h"
#include "core/Tdm.h"
#include "shell/ProgramEntry.h"
#include "shell/ui/Main.h"
#include "shell/ui/PageFrame.h"
#include "shell/ui/Welcome.h"
#include "support/RecordingPrompter.h"
#include "support/TestFarm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>

#include <gtest/gtest.h>

using namespace qw;

namespace {

// The inside of a maximised window on a 1366x768 screen, under a 40-pixel task bar and a
// 30-pixel title bar.
const QSize kLaptopWindow(1366, 698);

// Parts of other controls that are buttons (a list's corner, a tab bar's arrows, a box's
// drop-down) are not the page's actions.
bool partOfAnotherControl(const QWidget *button, const QWidget *page)
{
    for (const QWidget *w = button->parentWidget(); w && w != page; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTabBar *>(w)
            || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
            || qobject_cast<const QScrollBar *>(w))
            return true;
    return false;
}

// The part of a widget that shows in the window: its rectangle clipped by each of its parents.
QRect shownPart(const QWidget *widget, const QWidget *window)
{
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget *w = widget->parentWidget(); w && w != window; w = w->parentWidget())
        shown &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    return shown & window->rect();
}

QString nameOf(const QAbstractButton *button)
{
    const QString text = QString(button->text()).remove(QLatin1Char('&'));
    return text.isEmpty() ? button->objectName() : QStringLiteral("\"%1\"").arg(text);
}

// The main window of the program on a small farm, started as the program starts it, at the size
// of a laptop's maximised window.
class PagesOnALaptop : public ::testing::Test {
protected:
    PagesOnALaptop()
    {
        farm.folders().copyShippedFiles();
        farm.folders().copyShippedDataFiles();
        farm.addSample();
        // A season's team: more bulls than the list has room for, long names among them.
        for (int i = 1; i <= 40; ++i) {
            test::TeamSpec bull;
            bull.bullId = QStringLiteral("T%1").arg(i);
            bull.nationalId = QStringLiteral("NT%1").arg(i);
            bull.name = QStringLiteral("Ridgeway Dairy Bull Number %1").arg(i);
            bull.stock = 20 * i;
            bull.used = i;
            farm.addTeam(bull);
        }
        registerPageFrames();
        main = std::make_unique<TfrmMain>();
        splash = std::make_unique<TfrmWelcome>();
        wireStartup(*main, *splash, CommandLine{});
        splash->afterSplash.showChangeLog = [] {};
        splash->afterSplash.collectWorkabilities = [] {};
        splash->afterSplash.checkLastFerrowickUpload = [] {};
        main->resize(kLaptopWindow);
        main->show();
        splash->hide();
        settle();
    }

    void settle()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // Runs check on the page in view as each of its tabs and stacked sub-pages shows, one after
    // another, with view naming it ("Cows / Liveweight / Weight Report").
    void everyView(QWidget *area, const QString &path,
                   const std::function<void(const QString &)> &check)
    {
        for (auto *tabs : area->findChildren<QTabWidget *>()) {
            // Only the outermost tab widgets of this area: the inner ones are walked per tab.
            if (!tabs->isVisibleTo(main.get()) || tabs->parentWidget() == nullptr)
                continue;
            bool nested = false;
            for (QWidget *w = tabs->parentWidget(); w && w != area; w = w->parentWidget())
                if (qobject_cast<QTabWidget *>(w) || qobject_cast<QStackedWidget *>(w))
                    nested = true;
            if (nested)
                continue;
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i))
                    continue;
                tabs->setCurrentIndex(i);
                settle();
                everyView(tabs->widget(i), path + QStringLiteral(" / ") + tabs->tabText(i), check);
            }
            return;
        }
        for (auto *stack : area->findChildren<QStackedWidget *>()) {
            if (!stack->isVisibleTo(main.get())
                || qobject_cast<QTabWidget *>(stack->parentWidget()))
                continue;
            bool nested = false;
            for (QWidget *w = stack->parentWidget(); w && w != area; w = w->parentWidget())
                if (qobject_cast<QStackedWidget *>(w))
                    nested = true;
            if (nested || stack->count() < 2)
                continue;
            for (int i = 0; i < stack->count(); ++i) {
                stack->setCurrentIndex(i);
                settle();
                const QString name = stack->widget(i)->objectName();
                everyView(stack->widget(i),
                          path + QStringLiteral(" / ")
                              + (name.isEmpty() ? QString::number(i) : name),
                          check);
            }
            return;
        }
        check(path);
    }

    test::TestFarm farm;
    test::RecordingPrompter prompts;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TfrmWelcome> splash;
};

} // namespace

TEST_F(PagesOnALaptop, EveryPageAndTabShowsItsButtonsWithoutScrolling)
{
    ASSERT_EQ(main->size(), kLaptopWindow);
    QStringList views;
    for (int p = 0; p < TfrmMain::PageCount; ++p) {
        const auto page = TfrmMain::Page(p);
        main->ShowPage(page);
        settle();
        PageFrame *frame = main->frame(page);
        const QString pageName = PageCaption(page);
        everyView(frame, pageName, [&](const QString &view) {
            views << view;
            const QScrollArea *scroller = main->pageScroller;
            EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0)
                << view.toStdString() << ": the page is "
                << frame->minimumSizeHint().height() - scroller->viewport()->height()
                << " pixels taller than the window";
            EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0)
                << view.toStdString() << ": the page is "
                << frame->minimumSizeHint().width() - scroller->viewport()->width()
                << " pixels wider than the window";
            for (const QAbstractButton *button : frame->findChildren<QAbstractButton *>()) {
                if (!button->isVisibleTo(main.get()) || partOfAnotherControl(button, frame))
                    continue;
                const QRect whole(button->mapTo(main.get(), QPoint(0, 0)), button->size());
                EXPECT_TRUE(shownPart(button, main.get()) == whole)
                    << view.toStdString() << ": " << nameOf(button).toStdString() << " at ("
                    << whole.x() << ", " << whole.y() << ") " << whole.width() << "x"
                    << whole.height() << " is not wholly in view";
            }
        });
    }
    // The bull team shows its stock columns, at the right of its list, without scrolling.
    main->ShowPage(TfrmMain::Page::Bull);
    auto *bulls = qobject_cast<TfraBull *>(main->FBullFrame);
    ASSERT_NE(bulls, nullptr);
    bulls->pcBull->setCurrentIndex(1);
    settle();
    ASSERT_EQ(bulls->pcBull->tabText(1), "Bull Team");
    ASSERT_GT(bulls->dbgBullTeam->model()->rowCount(), 0);
    EXPECT_EQ(bulls->dbgBullTeam->horizontalScrollBar()->maximum(), 0);

    // Each page was seen, with its tabs.
    EXPECT_GE(views.size(), 30) << views.join(QStringLiteral("\n")).toStdString();
}

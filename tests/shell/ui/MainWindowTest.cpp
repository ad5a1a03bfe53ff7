#include "shell/ui/Main.h"
#include "shell/ui/PageFrame.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qw;

namespace {

// A page that counts how often it was asked to reopen what it shows.
class CountingPage : public PageFrame {
public:
    using PageFrame::PageFrame;
    void ChangePage() override { ++changes; }
    int changes = 0;
};

} // namespace

TEST(MainWindow, ShowsItsCaptionAndSwitchesPageFrames)
{
    CountingPage *cows = nullptr;
    TfrmMain::setPageFactory(TfrmMain::Page::Cow, [&](QWidget *parent) {
        cows = new CountingPage(parent);
        return cows;
    });
    TfrmMain main;
    TfrmMain::setPageFactory(TfrmMain::Page::Cow, {});
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    EXPECT_EQ(main.windowTitle(), "Quillowen Desktop 2024");
    EXPECT_TRUE(main.windowState() & Qt::WindowMaximized);
    const QList<QToolButton *> buttons = {main.btnHerd, main.btnBull, main.btnCow,
                                          main.btnLact, main.btnEvent, main.btnCalendar,
                                          main.btnDrugs, main.btnDataTrans};
    QStringList captions;
    for (QToolButton *button : buttons)
        captions << button->text().replace("&&", "&");
    EXPECT_EQ(captions, QStringList({"Herd & Groups", "Bulls", "Cows", "Lactation", "Events",
                                     "Calendar & Statistics", "Drugs", "Data Transfer"}));

    const QList<PageFrame *> frames = {main.FHerdFrame, main.FBullFrame, main.FCowFrame,
                                       main.FLactFrame, main.FEventFrame, main.FCalendarFrame,
                                       main.FDrugsFrame, main.FDataTransFrame};
    ASSERT_EQ(main.FCowFrame, cows);
    for (int i = 0; i < buttons.size(); ++i) {
        QTest::mouseClick(buttons[i], Qt::LeftButton);
        EXPECT_EQ(int(main.currentPage()), i);
        EXPECT_TRUE(buttons[i]->isChecked());
        for (int j = 0; j < frames.size(); ++j)
            EXPECT_EQ(frames[j]->isVisible(), i == j) << "after button " << i << ", frame " << j;
    }
    EXPECT_EQ(cows->changes, 1);
    QTest::mouseClick(main.btnCow, Qt::LeftButton);
    EXPECT_EQ(cows->changes, 2);
}

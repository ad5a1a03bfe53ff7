#pragma once

// Runs test steps inside a modal dialog: schedule them, then call the dialog's exec().

#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace qw::test {

// Runs work once the dialog is showing.
inline void whenShown(QWidget *dialog, std::function<void()> work)
{
    QTimer::singleShot(0, dialog, [dialog, work] {
        if (QTest::qWaitForWindowExposed(dialog))
            work();
    });
}

} // namespace qw::test

#pragma once

// Alt+S saves: every Save button of a window shows its Alt+S underline, and no other control in
// view claims Alt+S (two would make Alt+S move the focus between them instead of saving).

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace qw::test {

// The controls of the window (as it shows, or would show) that take Alt+S, by their captions.
inline QStringList altSTakers(const QWidget *window)
{
    const QKeySequence altS(Qt::ALT | Qt::Key_S);
    QStringList takers;
    const auto take = [&](const QWidget *w, const QString &caption) {
        if (w->isVisibleTo(window) && w->isEnabled() && QKeySequence::mnemonic(caption) == altS)
            takers << caption;
    };
    for (const auto *button : window->findChildren<QAbstractButton *>())
        take(button, button->text());
    for (const auto *label : window->findChildren<QLabel *>())
        if (label->buddy())
            take(label, label->text());
    for (const auto *box : window->findChildren<QGroupBox *>())
        if (box->isCheckable())
            take(box, box->title());
    for (const auto *tabs : window->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i) && tabs->isTabEnabled(i))
                take(tabs, tabs->tabText(i));
    return takers;
}

// The window's Save buttons in view, by their captions.
inline QStringList saveButtons(const QWidget *window)
{
    QStringList saves;
    for (const auto *button : window->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(window)
            && QString(button->text()).remove(QLatin1Char('&')) == QLatin1String("Save"))
            saves << button->text();
    return saves;
}

// The window has one Save button in view, Alt+S is its key and nothing else there takes it.
inline void expectAltSSaves(const QWidget *window, const char *what)
{
    EXPECT_EQ(saveButtons(window), QStringList{QStringLiteral("&Save")}) << what;
    EXPECT_EQ(altSTakers(window), QStringList{QStringLiteral("&Save")}) << what;
}

} // namespace qw::test

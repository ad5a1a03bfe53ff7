#pragma once

#include <QFrame>

namespace qw {

// One of the eight pages of the main window. The main window shows one at a time; after showing
// a page it calls pageShown(), which by default asks the page to reopen what it shows
// (ChangePage). The Herd & Groups and Data Transfer pages do something else there.
class PageFrame : public QFrame {
    Q_OBJECT
public:
    explicit PageFrame(QWidget *parent = nullptr);

    virtual void ChangePage() {}
    virtual void pageShown() { ChangePage(); }
};

} // namespace qw

#pragma once

#include <QFrame>
#include <vector>

namespace qw {

namespace db {
class Dataset;
}

// One of the eight pages of the main window. The main window shows one at a time; after showing
// a page it calls pageShown(), which by default asks the page to reopen what it shows
// (ChangePage). The Herd & Groups and Data Transfer pages do something else there.
class PageFrame : public QFrame {
    Q_OBJECT
public:
    explicit PageFrame(QWidget *parent = nullptr);

    virtual void ChangePage() {}
    virtual void pageShown() { ChangePage(); }

    // The page's own tables and queries, for the diagnostics window; none by default.
    virtual std::vector<db::Dataset *> datasets() const { return {}; }
};

} // namespace qw

#pragma once

#include <QMetaObject>
#include <memory>

namespace qw {

// The busy cursor (the arrow with an hourglass: the program stays usable) while the program
// waits for another one to answer, such as the desktop's opener of a document. It shows at once
// and goes when end() is called, when another program takes the focus (the one started came up)
// or when the time limit has passed, whichever comes first; an opener that stays while the
// program it started runs never answers. Held by the caller and by its answer; ending it again
// does nothing.
class BusyCursor {
public:
    static std::shared_ptr<BusyCursor> start(int limitMilliseconds);
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    void end();
    bool showing() const { return showing_; }

private:
    BusyCursor() = default;
    bool showing_ = false;
    QMetaObject::Connection focusLost_;
};

} // namespace qw

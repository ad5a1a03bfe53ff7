#pragma once

#include <QWidget>

class QTimer;

namespace qw {

// A small turning wheel that tells the farmer the program is busy. It turns only while it is
// visible, driven by a timer, so a long job that lets the window breathe keeps it moving.
class BusyAnimation : public QWidget {
    Q_OBJECT
public:
    explicit BusyAnimation(QWidget *parent = nullptr);

    bool isRunning() const;
    // The spoke drawn brightest; advances by one each tick.
    int frame() const { return frame_; }
    QSize sizeHint() const override { return {32, 32}; }

    static constexpr int Spokes = 12;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *timer_ = nullptr;
    int frame_ = 0;
};

} // namespace qw

#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QToolButton;

namespace qw {

// The diary's month strip: a row of days from a start day, each with its weekday and number and
// the day's picture when it has one; the selected day is marked. A click selects a day; the
// arrows move the strip a week.
class DiaryTimeline : public QWidget {
    Q_OBJECT
public:
    explicit DiaryTimeline(QWidget *parent = nullptr);

    // The pictures the days may carry (the diary's image list).
    void setImageList(const QList<QPixmap> &pictures)
    {
        pictures_ = pictures;
        update();
    }
    // The first day shown.
    void setStart(const QDate &day);
    QDate start() const { return start_; }
    void setSelected(const QDate &day);
    QDate selected() const { return selected_; }
    // The days' pictures: day to index in the image list.
    void setImages(const QMap<QDate, int> &images)
    {
        images_ = images;
        update();
    }
    void setImage(const QDate &day, int index)
    {
        images_[day] = index;
        update();
    }
    void clearImage(const QDate &day)
    {
        images_.remove(day);
        update();
    }
    int imageOf(const QDate &day) const { return images_.value(day, -1); }
    int daysShown() const;
    // The day under a point of the strip; null outside the days.
    QDate dayAt(const QPoint &point) const;

    QSize sizeHint() const override;

signals:
    void daySelected(const QDate &day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRect dayRect(int index) const;

    QDate start_;
    QDate selected_;
    QMap<QDate, int> images_;
    QList<QPixmap> pictures_;
};

// The small pictures a diary day may carry.
QList<QPixmap> DiaryPictures();

} // namespace qw

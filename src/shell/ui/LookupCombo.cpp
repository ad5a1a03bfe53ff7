/*
 * Fills a drop-down box from a dataset's rows and holds the key of the item chosen. setLookup()
 * only records the source; nothing is read until reload(), which must be called again when the
 * rows change. A choice made by program goes through setKey(), which is silent, while the user's
 * own choice comes out as keyChosen().
 */
#include "shell/ui/LookupCombo.h"

#include "core/db/Dataset.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>
#include <QTimer>

namespace qw {

LookupCombo::LookupCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    connect(this, &QComboBox::activated, this, [this](int) { emit keyChosen(key()); });
}

void LookupCombo::setLookup(db::Dataset *dataset, const QString &keyField,
                            const QStringList &listFields)
{
    dataset_ = dataset;
    keyField_ = keyField;
    listFields_ = listFields;
}

void LookupCombo::reload()
{
    // Read before clear(), which drops the items and the choice with them.
    const QString chosen = key();
    const QSignalBlocker blocker(this);
    clear();
    if (!dataset_)
        return;
    if (!dataset_->isOpen())
        dataset_->open();
    const int key = dataset_->fieldIndex(keyField_);
    QList<int> shown;
    for (const QString &f : listFields_)
        shown << dataset_->fieldIndex(f);
    for (int row = 0; row < dataset_->recordCount(); ++row) {
        QStringList parts;
        for (int column : shown)
            if (column >= 0)
                parts << dataset_->displayText(row, column);
        addItem(parts.join(QStringLiteral("  ")),
                key >= 0 ? dataset_->textOf(row, key) : QString());
    }
    // Qt makes the first item added to an empty box current by itself. This puts the old choice
    // back, or none when the key is empty or its row has gone.
    setKey(chosen);
    widestItem_ = 0;
    for (int i = 0; i < count(); ++i)
        widestItem_ = std::max(widestItem_, fontMetrics().horizontalAdvance(itemText(i)));
    // The list itself shows every item whole.
    view()->setMinimumWidth(widestItem_ + 2 * view()->frameWidth()
                            + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    updateGeometry();
}

QSize LookupCombo::sizeHint() const
{
    QSize hint = QComboBox::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    // What the box adds around its text: frame, margins and the arrow.
    const int chrome = QComboBox::minimumSizeHint().width()
                       - minimumContentsLength() * metrics.horizontalAdvance(QLatin1Char('X'));
    // With an average character 7 pixels wide the cap is 210: an item of 300 pixels asks for 210
    // plus the chrome, one of 120 for its full width.
    const int longest = std::min(widestItem_, metrics.averageCharWidth() * 30);
    hint.setWidth(std::max(hint.width(), longest + std::max(chrome, 0)));
    return hint;
}

QString LookupCombo::key() const
{
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void LookupCombo::setKey(const QString &key)
{
    const QSignalBlocker blocker(this);
    int index = -1;
    if (!key.isEmpty())
        for (int i = 0; i < count(); ++i)
            if (itemData(i).toString().compare(key, Qt::CaseInsensitive) == 0) {
                // The first match wins when two rows hold the same key.
                index = i;
                break;
            }
    setCurrentIndex(index);
}

void LookupCombo::hidePopup()
{
    QComboBox::hidePopup();
    // The list hides before the item clicked or entered becomes the box's choice; the closing is
    // told once the choice is made, so that it sees the item chosen.
    QTimer::singleShot(0, this, [this] { emit listClosed(); });
}

void LookupCombo::keyPressEvent(QKeyEvent *event)
{
    // Handled here and not passed on, so the base class never sees the key.
    if (event->key() == Qt::Key_Delete) {
        emit deletePressed();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace qw

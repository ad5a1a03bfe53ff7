#pragma once

#include <QComboBox>
#include <QStringList>

namespace qw {

namespace db {
class Dataset;
}

// A drop-down list over a dataset, as a lookup box shows one: each row one item, showing the
// list fields side by side and holding the key field. The box's value is the key of the item
// chosen, empty for none.
class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget *parent = nullptr);

    // The rows to offer: a dataset, the field whose value the box holds, and the fields shown.
    void setLookup(db::Dataset *dataset, const QString &keyField, const QStringList &listFields);
    // Rereads the dataset's rows (it is opened when closed); the key chosen stays chosen.
    void reload();

    QString key() const;
    // Chooses the item of a key; an empty or unknown key chooses none.
    void setKey(const QString &key);

    // Wide enough for its longest item where the window has the room (a long one counted up to
    // about thirty characters); it may still be narrowed to the usual minimum.
    QSize sizeHint() const override;

signals:
    // The farmer chose an item (not when the key is set by the program).
    void keyChosen(const QString &key);
    // The drop-down list closed, after the item chosen (if any) became the box's choice.
    void listClosed();
    // Delete pressed in the box.
    void deletePressed();

protected:
    void hidePopup() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    db::Dataset *dataset_ = nullptr;
    QString keyField_;
    QStringList listFields_;
    int widestItem_ = 0;
};

} // namespace qw

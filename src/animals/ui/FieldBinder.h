#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace qw {

namespace db {
class Dataset;
}

// Shows fields of a dataset's current row in read-only boxes and labels, as the farmer reads
// them (the field's display format), and keeps them current as the dataset opens, closes and
// moves. A closed or empty dataset shows empty boxes.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(QObject *parent = nullptr);

    // box is a QLineEdit, QLabel or QPlainTextEdit.
    void bind(QWidget *box, db::Dataset *dataset, const QString &field);
    // The box shows the first of the fields that is not empty (a stud name, else the name).
    void bind(QWidget *box, db::Dataset *dataset, const QStringList &fields);
    // Rereads every box of a dataset (every box when dataset is null).
    void refresh(db::Dataset *dataset = nullptr);

private:
    struct Binding {
        QPointer<QWidget> box;
        db::Dataset *dataset;
        QStringList fields;
    };
    void watch(db::Dataset *dataset);
    QList<Binding> bindings_;
    QList<db::Dataset *> watched_;
};

} // namespace qw

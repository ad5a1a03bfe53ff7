/*
 * Keeps a list of which box shows which fields and rewrites the boxes when their dataset signals a
 * change. A dataset is connected once, however many boxes it feeds, and each signal refreshes all
 * of them. Binding does not fill a box, which waits for the next signal or a call to refresh.
 * Datasets are held as plain pointers, so they must stay valid while refresh can reach them.
 */
#include "animals/ui/FieldBinder.h"

#include "core/db/Dataset.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qw {

FieldBinder::FieldBinder(QObject *parent) : QObject(parent) {}

void FieldBinder::bind(QWidget *box, db::Dataset *dataset, const QString &field)
{
    bind(box, dataset, QStringList{field});
}

void FieldBinder::bind(QWidget *box, db::Dataset *dataset, const QStringList &fields)
{
    bindings_.append({box, dataset, fields});
    watch(dataset);
}

void FieldBinder::watch(db::Dataset *dataset)
{
    // A second set of connections would run the same refresh twice for each signal.
    if (watched_.contains(dataset))
        return;
    watched_.append(dataset);
    auto again = [this, dataset] { refresh(dataset); };
    connect(dataset, &db::Dataset::afterOpen, this, again);
    connect(dataset, &db::Dataset::afterClose, this, again);
    connect(dataset, &db::Dataset::afterScroll, this, again);
    connect(dataset, &db::Dataset::afterRefresh, this, again);
    connect(dataset, &db::Dataset::dataReset, this, again);
    connect(dataset, &db::Dataset::rowChanged, this, again);
}

void FieldBinder::refresh(db::Dataset *dataset)
{
    for (const Binding &b : bindings_) {
        // The guarded pointer turns null when its box is deleted, and the binding is then passed
        // over.
        if (!b.box || (dataset && b.dataset != dataset))
            continue;
        QString text;
        const db::Dataset &d = *b.dataset;
        if (d.isOpen() && !d.isEmpty() && d.currentRow() >= 0) {
            for (const QString &field : b.fields) {
                const int column = d.fieldIndex(field);
                // A field the dataset lacks is skipped and the next one is tried.
                if (column >= 0)
                    text = d.displayText(d.currentRow(), column);
                if (!text.isEmpty())
                    break;
            }
        }
        if (auto *edit = qobject_cast<QLineEdit *>(b.box)) {
            // Setting an equal text would lose the cursor and selection for nothing.
            if (edit->text() != text) {
                edit->setText(text);
                edit->setCursorPosition(0);
            }
        } else if (auto *label = qobject_cast<QLabel *>(b.box)) {
            label->setText(text);
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(b.box)) {
            if (memo->toPlainText() != text)
                memo->setPlainText(text);
        }
    }
}

} // namespace qw

#pragma once

// Qt's model tester, watching a grid's model through a test: after every change the model
// signals, what it reports (rows, columns, indexes, data of each role) is checked against the
// rules views rely on. A fault ends the test program with Qt's message.

#include "core/ui/DatasetModel.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QWidget>

namespace qw::test {

// Watches the model for as long as it lives.
inline void checkModel(QAbstractItemModel *model)
{
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal,
                                 model);
}

// Watches the dataset models of the widget's grids, as they are now; the number watched.
inline int checkGridModels(const QWidget &widget)
{
    int watched = 0;
    for (const QAbstractItemView *grid : widget.findChildren<QAbstractItemView *>()) {
        if (auto *model = qobject_cast<DatasetModel *>(grid->model())) {
            checkModel(model);
            ++watched;
        }
    }
    return watched;
}

} // namespace qw::test

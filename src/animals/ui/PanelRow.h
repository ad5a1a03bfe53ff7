#pragma once

#include <QList>
#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

namespace qw {

// A row of sunken figure panels under a list, each with its caption above it; the row's title
// ("Averages :") stands at the left.
QList<QLabel *> addPanelRow(QGridLayout *grid, int row, QWidget *parent, const QString &title,
                            const QList<QString> &captions);

} // namespace qw

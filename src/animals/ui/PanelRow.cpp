/*
 * Lays a title, captions and empty figure panels over two rows of a grid and returns the panels in
 * caption order, so that callers can fill them by index.
 */
#include "animals/ui/PanelRow.h"

#include <QGridLayout>
#include <QLabel>

namespace qw {

QList<QLabel *> addPanelRow(QGridLayout *grid, int row, QWidget *parent, const QString &title,
                            const QList<QString> &captions)
{
    QList<QLabel *> panels;
    grid->addWidget(new QLabel(title, parent), row + 1, 0);
    for (int i = 0; i < captions.size(); ++i) {
        auto *caption = new QLabel(captions.at(i), parent);
        caption->setAlignment(Qt::AlignCenter);
        auto *panel = new QLabel(parent);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        panel->setMinimumWidth(52);
        // Column 0 belongs to the title, so seven captions take columns 1 to 7.
        grid->addWidget(caption, row, i + 1);
        grid->addWidget(panel, row + 1, i + 1);
        panels << panel;
    }
    return panels;
}

} // namespace qw

#include "shell/ui/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace qw {

QLabel *newHeading(QWidget *parent, const QString &text)
{
    auto *heading = new QLabel(text, parent);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    heading->setFont(big);
    return heading;
}

QHBoxLayout *newCancelSaveRow(QWidget *parent, QPushButton *&cancel, QPushButton *&save)
{
    cancel = new QPushButton(QStringLiteral("&Cancel"), parent);
    save = new QPushButton(QStringLiteral("&Save"), parent);
    cancel->setAutoDefault(false);
    save->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(save);
    return row;
}

} // namespace qw

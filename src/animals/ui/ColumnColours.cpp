/*
 * Paints chosen grid columns in fixed colours through an item delegate that looks the colours up
 * by field name. ColourColumn installs the delegate on a grid at first use and then edits its
 * table of colours; ColourChartedColumns calls it to swap between the percentage columns and the
 * cell count column.
 */
#include "animals/ui/ColumnColours.h"

#include "core/ui/DatasetModel.h"

#include <QHash>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace qw {

namespace columnColours {
QColor milk()
{
    return QColor(255, 255, 204);
}
QColor fat()
{
    return QColor(Qt::red);
}
QColor protein()
{
    return QColor(Qt::blue);
}
QColor cells()
{
    return QColor(0, 128, 0);
}
} // namespace columnColours

namespace {

// Colours whole columns of a grid by the field they show, so that a column keeps its colour when
// the layout moves it.
class ColumnColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Lower-case field name to background and text colour; lookups must lower the name too.
    QHash<QString, std::pair<QColor, QColor>> colours;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills the option from the model, so it must come before the colours are
        // set.
        QStyledItemDelegate::initStyleOption(option, index);
        const auto *model = qobject_cast<const DatasetModel *>(index.model());
        if (!model || index.column() >= model->columns().size())
            return;
        const auto found = colours.constFind(model->columns().at(index.column()).field.toLower());
        if (found == colours.constEnd())
            return;
        option->backgroundBrush = found->first;
        // Without a valid text colour the palette's own stays. HighlightedText is set as well, so
        // selected cells keep the column's text colour.
        if (found->second.isValid()) {
            option->palette.setColor(QPalette::Text, found->second);
            option->palette.setColor(QPalette::HighlightedText, found->second);
        }
    }
};

} // namespace

void ColourColumn(QTableView *grid, const QString &field, const QColor &background,
                  const QColor &text)
{
    auto *delegate = dynamic_cast<ColumnColourDelegate *>(grid->itemDelegate());
    if (!delegate) {
        // setItemDelegate does not take ownership; the grid owns the delegate as its parent.
        delegate = new ColumnColourDelegate(grid);
        grid->setItemDelegate(delegate);
    }
    if (background.isValid())
        delegate->colours.insert(field.toLower(), {background, text});
    else
        delegate->colours.remove(field.toLower());
    // The view is not told of a change in the delegate's table, so it is repainted here.
    grid->viewport()->update();
}

void ColourChartedColumns(QTableView *grid, bool cellCount, const QString &cellCountField)
{
    ColourColumn(grid, QStringLiteral("FatPercent"), cellCount ? QColor() : columnColours::fat(),
                 Qt::white);
    ColourColumn(grid, QStringLiteral("ProteinPercent"),
                 cellCount ? QColor() : columnColours::protein(), Qt::white);
    ColourColumn(grid, cellCountField, cellCount ? columnColours::cells() : QColor(), Qt::white);
}

} // namespace qw

/*
 * Sizes grid columns so that their header and the text of their first rows can be read.
 * textColumnWidth measures one column, widenColumnsToText applies that to the visible ones, and
 * keepColumnsWideEnough repeats it whenever the model is reset, laid out anew or given rows.
 */
#include "shell/ui/ColumnWidths.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>
#include <QTableView>
#include <algorithm>

namespace qw {
namespace {

// Rows looked at: enough to meet the usual values without reading a long list through.
constexpr int kSampleRows = 200;
// Counted in average characters of the grid's font: at 6 pixels each, a text counts for at most
// 240 pixels, however long it is.
constexpr int kLongestCountedText = 40;

// Room the item delegate keeps on either side of a cell's text, and the grid line.
int cellMargins(const QTableView *grid)
{
    const int focus = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid);
    // With a focus margin of 2 and the grid lines shown this is 2 * 3 + 1 + 2 = 9 pixels.
    return 2 * (focus + 1) + (grid->showGrid() ? 1 : 0) + 2;
}

QFont cellFont(const QTableView *grid, const QModelIndex &index)
{
    const QVariant font = index.data(Qt::FontRole);
    return font.isValid() ? font.value<QFont>() : grid->font();
}

} // namespace

int textColumnWidth(const QTableView *grid, int column)
{
    const QAbstractItemModel *model = grid->model();
    if (!model || column < 0 || column >= model->columnCount())
        return 0;
    const QHeaderView *header = grid->horizontalHeader();
    // The header's own need is the least width, and the result when the sampled cells are all
    // empty.
    int width = header->sectionSizeHint(column);

    const QFontMetrics plain(grid->font());
    const int longest = plain.averageCharWidth() * kLongestCountedText;
    const int rows = std::min(model->rowCount(), kSampleRows);
    int widestText = 0;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model->index(row, column);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const QFont font = cellFont(grid, index);
        // New metrics are built only for a cell whose font differs from the grid's.
        const int advance = font == grid->font() ? plain.horizontalAdvance(text)
                                                 : QFontMetrics(font).horizontalAdvance(text);
        widestText = std::max(widestText, std::min(advance, longest));
    }
    if (widestText > 0)
        width = std::max(width, widestText + cellMargins(grid));
    return width;
}

void widenColumnsToText(QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (grid->isColumnHidden(column))
            continue;
        const int needed = textColumnWidth(grid, column);
        // Columns are only ever widened, so one the user has dragged wider keeps its width.
        if (grid->columnWidth(column) < needed)
            grid->setColumnWidth(column, needed);
    }
}

// Set the model first: the connections are made to the model the grid has now, and one set later
// is not watched.
void keepColumnsWideEnough(QTableView *grid)
{
    QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    // Once the model has settled: a reset often comes with more changes right behind it.
    const auto widenSoon = [grid] {
        // With grid as the context, a waiting call is dropped if the grid is destroyed first.
        QTimer::singleShot(0, grid, [grid] { widenColumnsToText(grid); });
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, widenSoon);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, grid, widenSoon);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, grid, widenSoon);
    widenColumnsToText(grid);
}

} // namespace qw

/*
 * Shows the current cow's events in a grid that is rebuilt by a new query whenever a family box is
 * toggled. The grid reads the shared dataset dm->qEvent through one DatasetModel, while the
 * delegate looks up row colours in that same dataset. Column choice and layout live in a report
 * definition file, which ticks, moves and resizes write and which is read back after a query.
 * Because loading columns also fires the widgets' change signals, filling_ marks changes made by
 * the code rather than the user.
 */
#include "events/ui/CowEventList.h"

#include "core/ErrorHandler.h"
#include "core/SharedGlobals.h"
#include "core/Tdm.h"
#include "core/ui/DatasetModel.h"
#include "platform/IniFile.h"
#include "shell/ReportDefinitionFile.h"
#include "shell/report/ListPrinting.h"
#include "shell/ui/ColourNames.h"
#include "shell/ui/GridLayoutView.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

namespace {

// This pair names the one definition shared by column loading, layout saving, the column check
// list and printing, so all of them must keep using the same two values.
const QString kReports = QStringLiteral("Reports");
const QString kCowEvents = QStringLiteral("rptCowEvents");

// Qt does not support exceptions escaping from a slot, so work started by a signal runs through
// here. Whatever is thrown, of any type, goes to the application handler, and the rest of the
// action is skipped.
template <typename F>
void guarded(F action)
{
    try {
        action();
    } catch (...) {
        HandleApplicationException(std::current_exception());
    }
}

} // namespace

void EventColourDelegate::initStyleOption(QStyleOptionViewItem *option,
                                          const QModelIndex &index) const
{
    // The base class fills the option from the model first; run later, it could overwrite the
    // colours set below.
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_Selected)
        return;
    // The row is used directly as a record number, which holds only for a DatasetModel itself.
    // With a proxy model in between the cast gives null and the default colours stay.
    const auto *model = qobject_cast<const DatasetModel *>(index.model());
    if (!model || !model->dataset())
        return;
    const db::Dataset &events = *model->dataset();
    const int column = events.fieldIndex(QStringLiteral("EventNumber"));
    if (column < 0 || index.row() >= events.recordCount())
        return;
    // toInt gives 0 for an empty or non-numeric value, so such rows keep the default colours, as
    // does a number above the table size. Valid numbers run from 1 up to and including that size.
    const int number = events.value(index.row(), column).toInt();
    if (number < 1 || number > int(EventColourTable.size()))
        return;
    const EventColourPair &colours = eventColours(number);
    const QColor text = colourFromName(colours.text);
    const QColor background = colourFromName(colours.background);
    if (text.isValid())
        option->palette.setColor(QPalette::Text, text);
    if (background.isValid())
        option->backgroundBrush = background;
}

CowEventList::CowEventList(QWidget *parent) : QWidget(parent)
{
    // The order is the index order of EventFamilies, since families() copies the boxes by
    // position: Calving is 0, Vet Check is 7. The loop runs over chkFamilies, so both arrays need
    // the same length.
    const char *captions[] = {"Calving", "Dry Off",   "Flush",     "Heat",
                              "Mating",  "Preg Test", "Treatment", "Vet Check"};
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Display:"), this));
    for (size_t i = 0; i < chkFamilies.size(); ++i) {
        chkFamilies[i] = new QCheckBox(QString::fromLatin1(captions[i]), this);
        // Ticked before the signal is connected; otherwise the first box would call
        // DisplayCowEvents while the other boxes and the grid are still null.
        chkFamilies[i]->setChecked(true);
        connect(chkFamilies[i], &QCheckBox::toggled, this, [this] { DisplayCowEvents(); });
        top->addWidget(chkFamilies[i]);
    }
    top->addStretch();
    btnSetColumns = new QPushButton(QStringLiteral("Set Columns"), this);
    btnPrint = new QPushButton(QStringLiteral(" &Print"), this);
    printMenu_ = new QMenu(btnPrint);
    fillPrintMenu(
        printMenu_, [this](int layout) { print(layout); }, [this] { exportCsv(); });
    btnPrint->setMenu(printMenu_);
    // The layouts are refreshed each time the menu opens, not just once at construction.
    connect(printMenu_, &QMenu::aboutToShow, this,
            [this] { guarded([this] { SetLayoutMenu(kReports, kCowEvents, printMenu_); }); });
    top->addWidget(btnSetColumns);
    top->addWidget(btnPrint);

    dbgEvent = new QTableView(this);
    dbgEvent->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgEvent->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgEvent->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgEvent->setAlternatingRowColors(true);
    dbgEvent->verticalHeader()->hide();
    dbgEvent->horizontalHeader()->setSectionsMovable(true);
    dbgEvent->setItemDelegate(new EventColourDelegate(dbgEvent));

    pnlColumns = new QWidget(this);
    auto *columns = new QVBoxLayout(pnlColumns);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(new QLabel(QStringLiteral("Columns"), pnlColumns));
    clbEventFields = new QListWidget(pnlColumns);
    columns->addWidget(clbEventFields);
    pnlColumns->setMaximumWidth(180);
    pnlColumns->hide();

    auto *body = new QHBoxLayout;
    body->addWidget(dbgEvent, 1);
    body->addWidget(pnlColumns);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    connect(btnSetColumns, &QPushButton::clicked, this, &CowEventList::toggleColumns);
    connect(clbEventFields, &QListWidget::itemChanged, this, &CowEventList::columnTicked);
    // Any title clicked sorts newest first; moved or resized columns are kept.
    connect(dbgEvent->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] {
        // Section -1 clears the sort arrow, because the order is by date whichever title was
        // clicked.
        dbgEvent->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
        if (dm && dm->qEvent.isOpen())
            dm->qEvent.setIndexFieldNames(QStringLiteral("EventDate:D"));
    });
    const auto saveLayout = [this] {
        if (model_)
            guarded([this] { SaveGridLayout(dbgEvent, kReports, kCowEvents); });
    };
    connect(dbgEvent->horizontalHeader(), &QHeaderView::sectionMoved, this, saveLayout);
    // Loading columns can resize sections too; without the check those sizes would be written back
    // as if the user had dragged them.
    connect(dbgEvent->horizontalHeader(), &QHeaderView::sectionResized, this, [this, saveLayout] {
        if (!filling_)
            saveLayout();
    });
}

EventFamilies CowEventList::families() const
{
    EventFamilies ticked{};
    for (size_t i = 0; i < chkFamilies.size(); ++i)
        ticked[i] = chkFamilies[i]->isChecked();
    return ticked;
}

void CowEventList::DisplayCowEvents()
{
    if (!dm)
        return;
    guarded([this] {
        db::Dataset &events = dm->qEvent;
        events.close();
        events.setSql(BuildCowEventsSQL(false, QString(), BuildEventFamilyFilter(families())));
        // Created on the first call and kept, so later calls only change the query of the dataset
        // behind it.
        if (!model_) {
            model_ = new DatasetModel(&events, this);
            dbgEvent->setModel(model_);
        }
        // Without a current cow the dataset stays closed, and the column layout below is not
        // loaded either.
        if (dm->qCow.isOpen() && dm->qCow.currentRow() >= 0)
            events.open();
        filling_ = true;
        if (QFileInfo::exists(ReportDefinitionPath(kReports, kCowEvents)) && events.isOpen())
            LoadGridColumns(dbgEvent, kReports, kCowEvents);
        filling_ = false;
    });
}

void CowEventList::toggleColumns()
{
    if (pnlColumns->isVisible()) {
        pnlColumns->hide();
        return;
    }
    // Filling the list fires itemChanged, which columnTicked must ignore. The flag is cleared
    // outside guarded, so it is reset even when the filling fails.
    filling_ = true;
    guarded([this] { FillColumnCheckList(clbEventFields, kReports, kCowEvents); });
    filling_ = false;
    pnlColumns->show();
}

void CowEventList::columnTicked()
{
    if (filling_)
        return;
    guarded([this] {
        IniFile definition(ReportDefinitionPath(kReports, kCowEvents));
        // Every row is written, not only the one that changed, so the file matches the whole list:
        // a ticked column gets Selected=1 in the section named by its text, an unticked one 0.
        for (int i = 0; i < clbEventFields->count(); ++i) {
            const QListWidgetItem *item = clbEventFields->item(i);
            definition.writeString(item->text(), QStringLiteral("Selected"),
                                   item->checkState() == Qt::Checked ? QStringLiteral("1")
                                                                     : QStringLiteral("0"));
        }
        filling_ = true;
        LoadGridColumns(dbgEvent, kReports, kCowEvents);
        filling_ = false;
    });
}

void CowEventList::print(int layout)
{
    if (!dm || !dm->qCow.isOpen() || dm->qCow.currentRow() < 0)
        return;
    guarded([this, layout] {
        const QString cow = dm->qCow.asString(QStringLiteral("NationalID"));
        {
            // There may be no Report table yet, so a failing drop is expected. The inner braces
            // end this object before the next statement, whose failure must still be reported.
            SwallowedFailures::Expected missing(dm->swallowed);
            dm->RunSQL(QStringLiteral("DROP TABLE Report"));
        }
        // The query comes as separate lines and is joined with spaces, so that words at line ends
        // do not run together.
        dm->RunSQL(BuildCowEventsSQL(true, cow, BuildEventFamilyFilter(families()))
                       .join(QLatin1Char(' ')));
        PrintGridReport(layout, kReports, kCowEvents, QStringLiteral("Event Report"),
                        dm->qCow.asString(QStringLiteral("CowID")) + QStringLiteral(" : ")
                            + dm->qCow.asString(QStringLiteral("Name")));
    });
}

void CowEventList::exportCsv()
{
    // Works from the grid itself, so unlike print it runs no query of its own and does not check
    // for a current cow.
    guarded([this] { ExportGridToChosenFile(dbgEvent); });
}

} // namespace qw

/*
 * Runs a query of matings in a grid and returns the row clicked, or nothing when the dialog is
 * closed without a click. pick() opens the dataset, blocks in exec() and hands back picked_, which
 * the click handler fills before it accepts. Hiding the dialog closes the dataset, so the choice
 * has to be copied out of the row first.
 */
#include "events/ui/MatingPicker.h"

#include "core/Tdm.h"
#include "core/db/Dataset.h"
#include "core/ui/DatasetModel.h"
#include "shell/ui/DialogParts.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

MatingPicker::MatingPicker(const QString &heading, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      qMatings_(std::make_unique<db::Dataset>(QStringLiteral("qMatings")))
{
    setWindowTitle(QStringLiteral("Select Mating"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    lblHeading = newHeading(this, heading);
    lblInstruction = new QLabel(
        QStringLiteral("Please Select Appropriate Mating Or Click Close To Select From Bull Team."),
        this);
    Label1 = new QLabel(this);
    Label1->hide();
    DBGrid1 = new QTableView(this);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setMinimumSize(640, 220);
    model_ = new DatasetModel(qMatings_.get(), this);
    DBGrid1->setModel(model_);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    layout->addWidget(lblHeading);
    layout->addWidget(lblInstruction);
    layout->addWidget(Label1);
    layout->addWidget(DBGrid1);
    layout->addWidget(btnClose, 0, Qt::AlignRight);

    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        // The dataset is moved to the clicked row because PickedMatingOf() is given the dataset
        // and no row number. accept() must come last: it hides the dialog, and hideEvent() then
        // closes the rows being read.
        qMatings_->setCurrentRow(index.row());
        picked_ = PickedMatingOf(*qMatings_);
        accept();
    });
    // Escape rejects the dialog, which is what "&Close" does.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

MatingPicker::~MatingPicker() = default;

std::optional<PickedMating> MatingPicker::pick(const QString &sql)
{
    // Cleared first, or closing the dialog without a click would return the mating of an earlier
    // call. The old query is closed before the database and SQL are replaced.
    picked_.reset();
    qMatings_->close();
    qMatings_->setDatabase(dm ? &dm->db : nullptr);
    qMatings_->setSql(sql);
    qMatings_->open();
    DBGrid1->resizeColumnsToContents();
    btnClose->setFocus();
    exec();
    return picked_;
}

void MatingPicker::hideEvent(QHideEvent *event)
{
    qMatings_->close();
    QDialog::hideEvent(event);
}

} // namespace qw

/*
 * Lists the cows that still need workabilities and opens a scoring dialog for the one clicked.
 * Showing the window runs the list and reads the prompt setting; hiding it closes the dataset and
 * saves the setting. After each scoring dialog the list is run again. CollectWorkabilities() is
 * the automatic way in: it runs the list first and shows the window only if there are cows in it.
 */
#include "animals/ui/Workability.h"

#include "animals/ui/AddEditWorkabilities.h"
#include "core/Common.h"
#include "core/Tdm.h"
#include "core/ui/DatasetModel.h"
#include "core/ui/Hourglass.h"
#include "shell/report/ListPrinting.h"
#include "shell/ui/GridLayoutView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

namespace {
// The grid columns and the printout are both looked up under these two names, so screen and paper
// use one definition.
const QString kReports = QStringLiteral("Reports");
const QString kDefinition = QStringLiteral("rptWorkability");
} // namespace

TfrmWorkability::TfrmWorkability(QWidget *parent)
    : QDialog(parent),
      list_(std::make_unique<WorkabilityCollection>(*dm))
{
    setWindowTitle(QStringLiteral("Workabilities"));
    resize(900, 560);
    auto *layout = new QVBoxLayout(this);
    lblTitle = new QLabel(QStringLiteral("Workability Collection"), this);
    QFont big = lblTitle->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    lblTitle->setFont(big);
    layout->addWidget(lblTitle);
    lblText = new QLabel(QStringLiteral("The following list of cows require workabilities. "
                                        "Click on a cow to add details"),
                         this);
    layout->addWidget(lblText);

    dbgWorkability = new QTableView(this);
    dbgWorkability->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgWorkability->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgWorkability->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgWorkability->verticalHeader()->hide();
    model_ = new DatasetModel(&list_->qWorkability, dbgWorkability);
    dbgWorkability->setModel(model_);
    model_->follow(dbgWorkability);
    layout->addWidget(dbgWorkability, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Prompt For Workabilities"), this));
    cmbPrompt = new QComboBox(this);
    cmbPrompt->addItems(WorkabilityPromptCaptions());
    bottom->addWidget(cmbPrompt);
    bottom->addStretch(1);
    btnPrint = new QPushButton(QStringLiteral("&Print"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    bottom->addWidget(btnPrint);
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);

    // The dialog edits the form by reference, and the result is true if it was accepted.
    scoreCow = [this](WorkabilityForm &form) {
        TfrmAddEditWorkabilities dialog(form, this);
        return dialog.exec() == QDialog::Accepted;
    };
    connect(dbgWorkability, &QTableView::clicked, this,
            [this](const QModelIndex &index) { cowClicked(index.row()); });
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        // Nothing is printed if FillReport() returns false.
        if (!list_->FillReport())
            return;
        PrintGridReport(0, kReports, kDefinition, QStringLiteral("Workabilities Required"),
                        QString());
    });
    // reject() hides the dialog, so closing also goes through hideEvent(), where the prompt
    // setting is saved.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Deleting what list_ owns needs the full WorkabilityCollection type, which is known here.
TfrmWorkability::~TfrmWorkability() = default;

void TfrmWorkability::DisplayWorkabilityReport()
{
    // The hourglass lasts as long as this object, so it covers both the list and the loading of
    // the columns.
    const Hourglass wait;
    list_->DisplayWorkabilityReport();
    LoadGridColumns(dbgWorkability, kReports, kDefinition);
}

int TfrmWorkability::rowCount() const
{
    // A closed dataset counts as 0 rows.
    return list_->qWorkability.isOpen() ? list_->qWorkability.recordCount() : 0;
}

void TfrmWorkability::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // hideEvent() closes the dataset, so the list has to run again whenever the window is shown.
    DisplayWorkabilityReport();
    cmbPrompt->setCurrentIndex(WorkabilityPromptIndex(ReadConfig(
        QStringLiteral("Settings"), QStringLiteral("WorkabilityDays"), QStringLiteral("0"))));
}

void TfrmWorkability::hideEvent(QHideEvent *event)
{
    list_->qWorkability.close();
    // An empty setting is not written, which leaves the stored value alone.
    const QString setting = WorkabilityPromptSetting(cmbPrompt->currentIndex());
    if (!setting.isEmpty())
        WriteConfig(QStringLiteral("Settings"), QStringLiteral("WorkabilityDays"), setting);
    QDialog::hideEvent(event);
}

void TfrmWorkability::cowClicked(int row)
{
    db::Dataset &cows = list_->qWorkability;
    if (row < 0 || row >= cows.recordCount())
        return;
    // The clicked row must become the current one first, since NationalID and the new form are
    // read from the current row. Rows without a NationalID cannot be scored here, so a click on
    // them does nothing.
    cows.setCurrentRow(row);
    if (cows.asString(QStringLiteral("NationalID")).isEmpty())
        return;
    WorkabilityForm form = NewWorkabilityForm(cows);
    scoreCow(form);
    // The list is run again whether the dialog was saved or cancelled, as the result of scoreCow
    // is not used.
    DisplayWorkabilityReport();
}

void CollectWorkabilities()
{
    // A setting of 0 or less turns the prompt off before a window is even built.
    if (WorkabilityDaysSetting() <= 0)
        return;
    TfrmWorkability window;
    // The window is not shown yet, so the list is run by hand to count the rows. If there are
    // some, exec() shows the window and showEvent() runs the list a second time.
    window.DisplayWorkabilityReport();
    if (window.rowCount() > 0)
        window.exec();
}

} // namespace qw

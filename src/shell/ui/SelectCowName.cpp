/*
 * Searches cows as the user types and hands the clicked one to the main window. Each change of
 * text, field or tick ends in SetSQL, which copies the boxes into search_, reopens qCowList and
 * sets the grid's columns to match. A click on a row then runs a chain of checks: hidden herd,
 * locate, and whether the current cow is now the clicked one. What the dialog needs from the main
 * window and the data module goes through replaceable functions, which look up the globals only
 * when called.
 */
#include "shell/ui/SelectCowName.h"

#include "core/Common.h"
#include "core/Tdm.h"
#include "core/ui/DatasetModel.h"
#include "platform/Prompter.h"
#include "shell/MainServices.h"
#include "shell/MainWindowModel.h"
#include "shell/ui/ColumnWidths.h"
#include "shell/ui/DialogParts.h"
#include "shell/ui/Main.h"
#include "shell/ui/PageFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace qw {

TfrmSelectCowName *frmSelectCowName = nullptr;

namespace {

// The pages whose entry boxes take a picked cow.
bool entryPageShowing(const PageView &view)
{
    // Page and tab must both match: the Event page on a tab other than "Events" takes no cow.
    return (view.page == MainPage::Event && view.tab == QLatin1String("Events"))
           || (view.page == MainPage::Cow && view.tab == QLatin1String("Liveweight"));
}

} // namespace

TfrmSelectCowName::TfrmSelectCowName(QWidget *parent)
    : QDialog(parent),
      qCowList(QStringLiteral("qCowList"))
{
    setObjectName(QStringLiteral("frmSelectCowName"));
    setWindowTitle(QStringLiteral("Select Cow"));
    resize(560, 420);
    auto *heading = new QLabel(QStringLiteral("Cow Search"), this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    heading->setFont(big);

    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    capitalsAsTyped(edtFind);
    // textEdited reports only the user's own typing. The clear() in showEvent therefore starts no
    // search, and showEvent has to call SetSQL itself.
    connect(edtFind, &QLineEdit::textEdited, this, [this] { SetSQL(); });
    cmbField = new QComboBox(this);
    cmbField->setObjectName(QStringLiteral("cmbField"));
    cmbField->addItems(CowSearch::fieldItems());
    // addItems selects the first entry of an empty box. Setting -1 undoes that, and showEvent
    // reads it as "no field chosen yet".
    cmbField->setCurrentIndex(-1);
    // activated fires only for a choice by the user, so code that sets the field must call
    // fieldChanged itself, as showEvent does.
    connect(cmbField, &QComboBox::activated, this, [this] { fieldChanged(); });
    cbAllHerds = new QCheckBox(QStringLiteral("Search All Herds"), this);
    cbSoldDead = new QCheckBox(QStringLiteral("Include Sold && Dead"), this);
    for (QCheckBox *box : {cbAllHerds, cbSoldDead})
        connect(box, &QCheckBox::clicked, this, [this] {
            SetSQL();
            refocusFind();
        });

    dbgCows = new QTableView(this);
    dbgCows->setObjectName(QStringLiteral("dbgCows"));
    dbgCows->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgCows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgCows->verticalHeader()->hide();
    model_ = new DatasetModel(&qCowList, this);
    dbgCows->setModel(model_);
    keepColumnsWideEnough(dbgCows);
    connect(dbgCows, &QTableView::clicked, this,
            [this](const QModelIndex &index) { RowClicked(index.row()); });

    auto *grid = new QGridLayout(this);
    grid->addWidget(heading, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Find:"), this), 1, 0);
    grid->addWidget(edtFind, 1, 1);
    grid->addWidget(cmbField, 1, 2);
    grid->addWidget(cbAllHerds, 2, 1);
    grid->addWidget(cbSoldDead, 2, 2);
    grid->addWidget(dbgCows, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);

    currentHerd = [] { return frmMain ? frmMain->services().CurrentHerd() : QString(); };
    locateCow = [](const QString &herd, const QString &cowId) {
        return frmMain && frmMain->LocateCow(herd, QStringLiteral("CowID"), cowId);
    };
    // Without an open database the answer is "not hidden", and the click goes on to the locate.
    herdHidden = [](const QString &herd) {
        return dm && dm->db.isOpen()
               && dm->GetRecordCount(QStringLiteral("SELECT HerdCode FROM Herd WHERE HerdCode = ")
                                     + QuoteSQL(herd) + QStringLiteral(" AND Hidden = True"))
                      > 0;
    };
    // With no current cow the pair is two empty strings, which does not match a row that has a
    // herd and a number, so RowClicked then hands nothing on.
    currentCow = [] {
        if (!dm || !dm->qCow.isOpen() || dm->qCow.isEmpty())
            return QPair<QString, QString>();
        return qMakePair(dm->qCow.asString(QStringLiteral("HerdCode")),
                         dm->qCow.asString(QStringLiteral("CowID")));
    };
    putCow = [](const QString &cowId, const QString &name, const QString &status) {
        if (!frmMain || !entryPageShowing(frmMain->pageView()))
            return;
        PageFrame *page = frmMain->frame(frmMain->currentPage());
        page->PutCow(cowId, name, status);
    };
    // Comes last because it runs SetSQL, which needs the boxes, model_ and currentHerd to be set
    // up.
    fieldChanged();
}

TfrmSelectCowName::~TfrmSelectCowName()
{
    if (frmSelectCowName == this)
        frmSelectCowName = nullptr;
}

void TfrmSelectCowName::showEvent(QShowEvent *event)
{
    edtFind->clear();
    // Holds until a field has been chosen; later showings keep the user's field.
    if (cmbField->currentIndex() < 0) {
        cmbField->setCurrentText(QStringLiteral("Name"));
        fieldChanged();
    }
    // hideEvent closed the list, so each showing must search again, also to pick up a changed
    // current herd.
    SetSQL();
    edtFind->setFocus();
    QDialog::showEvent(event);
}

void TfrmSelectCowName::hideEvent(QHideEvent *event)
{
    qCowList.close();
    QDialog::hideEvent(event);
}

void TfrmSelectCowName::fieldChanged()
{
    // With index -1 the search falls back to Name, so search_.field has a value from the
    // constructor on.
    search_.field = cmbField->currentIndex() < 0 ? QStringLiteral("Name") : cmbField->currentText();
    SetSQL();
    refocusFind();
}

void TfrmSelectCowName::refocusFind()
{
    edtFind->setFocus();
    // The cursor goes behind the text with nothing selected, so typing after a tick or field
    // change extends the search instead of replacing it.
    edtFind->end(false);
}

void TfrmSelectCowName::SetSQL()
{
    // Closed before the boxes are read: when there is nothing to search for, the list stays closed
    // and no rows of the previous search remain.
    qCowList.close();
    search_.text = edtFind->text();
    search_.currentHerd = currentHerd ? currentHerd() : QString();
    search_.allHerds = cbAllHerds->isChecked();
    search_.includeSoldDead = cbSoldDead->isChecked();
    QList<DatasetModel::Column> columns{{QStringLiteral("CowID"), QStringLiteral("CowID"), {}},
                                        {QStringLiteral("Name"), QStringLiteral("Name"), {}},
                                        {QStringLiteral("Status"), QStringLiteral("Status"), {}}};
    // The grid has three fixed columns and up to two more. The extra one is read by its dataset
    // name but headed with the field's wording from the box.
    const QString extra = search_.extraColumn();
    if (!extra.isEmpty())
        columns << DatasetModel::Column{extra, cmbField->currentText(), {}};
    if (search_.showsHerdColumn())
        columns << DatasetModel::Column{QStringLiteral("HerdCode"), QStringLiteral("Herd"), {}};
    if (search_.searches() && dm) {
        qCowList.setDatabase(&dm->db);
        qCowList.setSql(search_.statement());
        qCowList.open();
    }
    // Set even when no query was opened, so the headings follow the field and the ticks.
    model_->setColumns(columns);
}

void TfrmSelectCowName::RowClicked(int row)
{
    // Rows count from 0: with 3 records, rows 0 to 2 pass and row 3 is refused.
    if (!qCowList.isOpen() || row < 0 || row >= qCowList.recordCount())
        return;
    // asString reads from the current row, so the dataset must be moved to the clicked one first.
    qCowList.setCurrentRow(row);
    const QString herd = qCowList.asString(QStringLiteral("HerdCode"));
    const QString cowId = qCowList.asString(QStringLiteral("CowID"));
    // A cow of a hidden herd cannot be made current; the cow of her number in the herd shown is
    // another cow, so the current cow stays as she is.
    if (herdHidden && herdHidden(herd)) {
        // Returns without accept(), so the picker stays open and another cow can be chosen.
        prompter().information(QStringLiteral("Cow %1 is in herd %2, which is hidden.\r\r"
                                              "Show the herd again (Herds) to work with her.")
                                   .arg(cowId, herd));
        return;
    }
    // Cow numbers can repeat between herds, so herd and number are compared together: if herd A,
    // cow 12 was clicked but herd B, cow 12 is current, putCow is not called.
    const bool found = locateCow && locateCow(herd, cowId);
    // The entry boxes take the cow only when she is the one the locate made current: a cow the
    // locator could not reach must not be entered under another cow's number.
    if (found && currentCow && currentCow() == qMakePair(herd, cowId) && putCow)
        putCow(cowId, qCowList.asString(QStringLiteral("Name")),
               qCowList.asString(QStringLiteral("Status")));
    // Reached whether or not the cow was located or handed on.
    accept();
}

} // namespace qw

/*
 * Offers a drug list narrowed by typing and takes the chosen drug into stock. Text from the search
 * box goes in capitals to the search object, whose dataset feeds the grid through the model.
 * Adding to stock passes on the callback given to the constructor, and the dialog closes as
 * accepted only if that step reports success.
 */
#include "events/ui/DrugList.h"

#include "core/ui/DatasetModel.h"
#include "shell/ui/DialogParts.h"
#include "shell/ui/ReadOnlyGrid.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {

TfrmDrugList::TfrmDrugList(std::function<bool(DrugForm &)> editDrug, QWidget *parent)
    : QDialog(parent),
      editDrug_(std::move(editDrug))
{
    setWindowTitle(QStringLiteral("Add Drug To Stock"));
    resize(620, 480);
    auto *layout = new QVBoxLayout(this);
    edtSearch = addSearchRow(this, layout);

    model = new DatasetModel(&search.qDrugList, this);
    model->setColumns({{QStringLiteral("ProductID"), QStringLiteral("Product ID")},
                       {QStringLiteral("DrugName"), QStringLiteral("Drug Name")}});
    dbgDrugList = newListGrid(this, model);
    layout->addWidget(dbgDrugList, 1);

    auto *buttons = new QHBoxLayout;
    btnAddRemedy = new QPushButton(QStringLiteral("Add Homeopathic Remedy"), this);
    btnAddRemedy->hide();
    btnAddToStock = newButton(this, QStringLiteral("Add To Stock"));
    btnClose = newButton(this, QStringLiteral("Close"));
    buttons->addWidget(btnAddRemedy);
    buttons->addStretch(1);
    buttons->addWidget(btnAddToStock);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    connect(edtSearch, &QLineEdit::textChanged, this, &TfrmDrugList::searchChanged);
    // A click in the list gives the focus back to the search box.
    connect(dbgDrugList, &QTableView::clicked, this, [this] { edtSearch->setFocus(); });
    connect(btnAddToStock, &QPushButton::clicked, this, &TfrmDrugList::addToStock);
    connect(btnAddRemedy, &QPushButton::clicked, this, [this] {
        search.AddHomeopathicRemedy();
        dbgDrugList->resizeColumnToContents(0);
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    edtSearch->setFocus();
}

void TfrmDrugList::searchChanged(const QString &text)
{
    // Going on here would run the search twice for one small letter, first on the text as typed
    // and then on its capitals.
    if (putInCapitals(edtSearch, text))
        return; // comes back here with the capitals
    search.Search(text);
    // The rows differ after a search, so the first column is fitted again.
    dbgDrugList->resizeColumnToContents(0);
}

void TfrmDrugList::addToStock()
{
    // A false result leaves the dialog open, ready for another search.
    if (search.AddToStock(editDrug_))
        accept();
    else
        edtSearch->setFocus();
}

} // namespace qw

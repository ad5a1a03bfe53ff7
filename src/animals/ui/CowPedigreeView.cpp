/*
 * Builds the pedigree page once, in the constructor: fifteen boxes numbered like a binary tree,
 * where the parents of position p are 2p (the bull) and 2p+1 (the dam). Each text box is bound
 * through one shared FieldBinder to a dataset of the data module, and the lactation grids read
 * theirs through a DatasetModel, so the view holds no animal data itself. The data module must
 * therefore exist before the view is created. Printing is only signalled, with the number of
 * generations, and is left to whoever listens.
 */
#include "animals/ui/CowPedigreeView.h"

#include "animals/ui/FieldBinder.h"
#include "core/Tdm.h"
#include "core/ui/DatasetModel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw {
namespace {

// Frameless and read-only, so ancestors can be selected and copied but not edited here. The parent
// owns the box.
QLineEdit *readOnlyBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFrame(false);
    return box;
}

// Borrowed pointers into the data module: the lactation rows of one female and the dataset with
// her lifetime totals.
struct AncestorData {
    db::Dataset *lactations;
    db::Dataset *life;
};

} // namespace

CowPedigreeView::CowPedigreeView(QWidget *parent) : QWidget(parent), binder_(new FieldBinder(this))
{
    auto *tree = new QGridLayout;
    tree->setSpacing(2);
    // Keys are tree positions on the female side: 1 is the cow, 3 her dam, 5 = 2*2+1 the dam of
    // her sire and 7 = 2*3+1 the dam of her dam. A position missing from this map gets names only.
    const QHash<int, AncestorData> withLactations{{1, {&dm->qLactation, &dm->qLife}},
                                                  {3, {&dm->qPDamLact, &dm->qPDamLife}},
                                                  {5, {&dm->qPGPDLact, &dm->qPGPDLife}},
                                                  {7, {&dm->qPGMDLact, &dm->qPGMDLife}}};
    for (int p = 1; p <= 15; ++p) {
        // Generation is the column, and first is the lowest position in it. The eight
        // great-grandparents set the row count, so a box spans 8 / first rows. For p = 6:
        // generation 2, first 4, span 2.
        const int generation = p >= 8 ? 3 : p >= 4 ? 2 : p >= 2 ? 1 : 0;
        const int first = 1 << generation;
        const int span = 8 / first;
        // Position 1 is odd as well, but it is handled before this flag is tested.
        const bool bull = p % 2 == 0;
        auto *box = new QGroupBox(this);
        box->setObjectName(QStringLiteral("gbPosition%1").arg(p));
        auto *lines = new QVBoxLayout(box);
        lines->setSpacing(1);
        lines->setContentsMargins(4, 2, 4, 2);
        const QString prefix = QString::number(p);
        if (p == 1) {
            auto *ids = new QHBoxLayout;
            for (const char *field : {"HerdCode", "CowID"}) {
                QLineEdit *b = readOnlyBox(box);
                binder_->bind(b, &dm->qCow, QString::fromLatin1(field));
                ids->addWidget(b);
            }
            lines->addLayout(ids);
            // Named as the pedigree names her dams: by her stud name, else by her name.
            QLineEdit *name = readOnlyBox(box);
            name->setObjectName(QStringLiteral("edtCowName"));
            binder_->bind(name, &dm->qCow,
                          QStringList{QStringLiteral("StudName"), QStringLiteral("Name")});
            lines->addWidget(name);
        } else if (bull) {
            for (const char *field : {"BullID", "Name"}) {
                QLineEdit *b = readOnlyBox(box);
                // The pedigree dataset carries all ancestors in one row, told apart by a position
                // prefix on the field name, for example 2BullID or 6Name.
                binder_->bind(b, &dm->qPedigree, prefix + QString::fromLatin1(field));
                lines->addWidget(b);
            }
        } else {
            auto *ids = new QHBoxLayout;
            for (const char *field : {"HerdCode", "CowID"}) {
                QLineEdit *b = readOnlyBox(box);
                // Females are identified by herd and cow number together, so position 5 reads
                // 5HerdCode and 5CowID side by side.
                binder_->bind(b, &dm->qPedigree, prefix + QString::fromLatin1(field));
                ids->addWidget(b);
            }
            lines->addLayout(ids);
            QLineEdit *name = readOnlyBox(box);
            binder_->bind(name, &dm->qPedigree, prefix + QStringLiteral("Name"));
            lines->addWidget(name);
        }
        if (withLactations.contains(p)) {
            const AncestorData data = withLactations.value(p);
            auto *life = new QHBoxLayout;
            life->addWidget(new QLabel(QStringLiteral("Life:"), box));
            for (const char *field : {"LifeMilk", "LifeFat", "LifeProtein"}) {
                QLineEdit *b = readOnlyBox(box);
                binder_->bind(b, data.life, QString::fromLatin1(field));
                life->addWidget(b);
            }
            lines->addLayout(life);
            auto *grid = new QTableView(box);
            // The grid is made the model's parent because setModel does not take ownership; the
            // model then goes away with its grid.
            auto *model = new DatasetModel(data.lactations, grid);
            model->setColumns({{QStringLiteral("CalvingAge"), QStringLiteral("Calving"), {}},
                               {QStringLiteral("StandardMilk"), QStringLiteral("Milk"), {}},
                               {QStringLiteral("StandardFatKg"), QStringLiteral("FKg"), {}},
                               {QStringLiteral("StandardProteinKg"), QStringLiteral("PKg"), {}},
                               {QStringLiteral("CPI"), QStringLiteral("CPI"), {}},
                               {QStringLiteral("StandardDays"), QStringLiteral("Days"), {}}});
            grid->setModel(model);
            grid->verticalHeader()->hide();
            grid->verticalHeader()->setDefaultSectionSize(18);
            grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
            // A few lactations at least; the grids share the height the page has left.
            grid->setMinimumHeight(p == 1 || p == 3 ? 90 : 60);
            lines->addWidget(grid, 1);
        }
        // The row is the offset within the generation times the span: p = 6 gives (6 - 4) * 2 = 4,
        // so it fills rows 4 and 5 of column 2, beside its parents 12 and 13 in column 3.
        tree->addWidget(box, (p - first) * span, generation, span, 1);
    }

    // Unlike the boxes above, the note stays editable and is not bound here; it is a public
    // member, so the owner of the view can connect it.
    memPedigreeNote = new QPlainTextEdit(this);
    memPedigreeNote->setObjectName(QStringLiteral("memPedigreeNote"));
    memPedigreeNote->setMinimumHeight(44);
    memPedigreeNote->setMaximumHeight(70);
    btnPrintPedigree = new QToolButton(this);
    btnPrintPedigree->setObjectName(QStringLiteral("btnPrintPedigree"));
    btnPrintPedigree->setText(QStringLiteral(" &Print Pedigree"));
    btnPrintPedigree->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(btnPrintPedigree);
    // The count passed on includes the cow's own generation: 4 covers all four columns of the
    // tree, 3 leaves out positions 8 to 15.
    menu->addAction(QStringLiteral("4 Generation"), this, [this] { emit printRequested(4); });
    menu->addAction(QStringLiteral("3 Generation"), this, [this] { emit printRequested(3); });
    btnPrintPedigree->setMenu(menu);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Pedigree Note:"), this));
    bottom->addWidget(memPedigreeNote, 1);
    bottom->addWidget(btnPrintPedigree);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(tree, 1);
    layout->addLayout(bottom);
}

} // namespace qw

/*
 * Shows a cow's classification: date, score and award in read-only boxes, a bar for each trait,
 * and the defects beside them. The boxes follow their datasets through binder_, while the bars are
 * filled by ShowBars, which runs on the signals of dm->tbClass. The datasets belong to the shared
 * dm, so the view shows whatever record is current there and keeps no copy of its own.
 */
#include "animals/ui/CowClassView.h"

#include "animals/cow/ClassTraits.h"
#include "animals/cow/CowCard.h"
#include "animals/ui/FieldBinder.h"
#include "core/Tdm.h"
#include "core/ui/DatasetModel.h"
#include "shell/ui/ColumnWidths.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qw {
namespace {

QLineEdit *readOnlyBox(QWidget *parent, int width)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFixedWidth(width);
    return box;
}

} // namespace

CowClassView::CowClassView(QWidget *parent) : QWidget(parent), binder_(new FieldBinder(this))
{
    auto *classified = readOnlyBox(this, 90);
    auto *score = readOnlyBox(this, 50);
    auto *award = readOnlyBox(this, 150);
    binder_->bind(classified, &dm->tbClass, QStringLiteral("ClassDate"));
    binder_->bind(score, &dm->tbClass, QStringLiteral("TotalScore"));
    binder_->bind(award, &dm->qCow, QStringLiteral("Award"));
    btnAward = new QPushButton(QStringLiteral("..."), this);
    btnAward->setObjectName(QStringLiteral("btnAward"));
    btnAward->setFixedWidth(30);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Classified:"), this));
    top->addWidget(classified);
    top->addWidget(new QLabel(QStringLiteral("Score:"), this));
    top->addWidget(score);
    top->addWidget(new QLabel(QStringLiteral("Award:"), this));
    top->addWidget(award);
    top->addWidget(btnAward);
    top->addStretch();

    auto *traits = new QGridLayout;
    int row = 0;
    int column = 0;
    for (const ClassSection &section : classSections()) {
        // A group box title, like a caption, shows "&&" as one "&".
        auto *group = new QGroupBox(QString::fromLatin1(section.heading), this);
        auto *grid = new QGridLayout(group);
        grid->setVerticalSpacing(2);
        grid->setContentsMargins(6, 2, 6, 2); // the four groups fit a laptop's screen
        int line = 0;
        for (const ClassTrait &t : section.traits) {
            auto *bar = new QProgressBar(group);
            // QProgressBar ignores a setValue outside its range and keeps the old value, so what
            // ShowBars passes must lie within 0 to 9.
            bar->setRange(0, 9);
            bar->setTextVisible(false);
            bar->setFixedHeight(16);
            bar->setMinimumWidth(90);
            // The key is the trait's column name, which ShowBars uses again as the field name in
            // tbClass.
            bars.insert(QString::fromLatin1(t.column), bar);
            grid->addWidget(new QLabel(QString::fromLatin1(t.caption), group), line, 0);
            grid->addWidget(new QLabel(QString::fromLatin1(t.low), group), line, 1, Qt::AlignRight);
            grid->addWidget(bar, line, 2);
            grid->addWidget(new QLabel(QString::fromLatin1(t.high), group), line, 3);
            ++line;
        }
        traits->addWidget(group, row, column);
        // Three sections in the first column, the mammary system beside them.
        if (++row == 4) {
            // Rows 0 to 3 of a column are filled first; a fifth section then goes to row 0 of
            // column 1.
            row = 0;
            ++column;
        }
    }

    dbgDefects = new QTableView(this);
    dbgDefects->setObjectName(QStringLiteral("dbgDefects"));
    auto *defects = new DatasetModel(&dm->qDefects, this);
    defects->setColumns({{QStringLiteral("DefectID"), QStringLiteral("ID"), {}},
                         {QStringLiteral("Defect"), QStringLiteral("Defect"), {}}});
    dbgDefects->setModel(defects);
    keepColumnsWideEnough(dbgDefects);
    dbgDefects->verticalHeader()->hide();
    dbgDefects->horizontalHeader()->setStretchLastSection(true);
    memClassNote = new QPlainTextEdit(this);
    auto *side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Defects"), this));
    side->addWidget(dbgDefects, 1);
    side->addWidget(new QLabel(QStringLiteral("Classification Certificate Note:"), this));
    side->addWidget(memClassNote, 1);
    // Takes rows 1 to 3 of column 1, which leaves row 0 there free for the section that wraps
    // over.
    traits->addLayout(side, 1, 1, 3, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(traits, 1);

    // The bars are not bound through binder_, so they need these signals: scrolling moves to
    // another classification, closing must empty the bars, and opening or refreshing can change
    // the values.
    for (auto signal : {&db::Dataset::afterOpen, &db::Dataset::afterClose,
                        &db::Dataset::afterScroll, &db::Dataset::afterRefresh})
        connect(&dm->tbClass, signal, this, &CowClassView::ShowBars);
}

// Sets the bars anew from the current row of tbClass, so nothing of the previous record remains. A
// closed or empty table gives 0 throughout, and a trait whose column the table lacks gives 0 for
// its own bar.
void CowClassView::ShowBars()
{
    const db::Dataset &c = dm->tbClass;
    // isOpen is tested first, so isEmpty is not asked of a closed table.
    const bool row = c.isOpen() && !c.isEmpty();
    for (auto it = bars.begin(); it != bars.end(); ++it)
        it.value()->setValue(row && c.hasField(it.key()) ? CowCard::ClassBar(c.value(it.key()))
                                                         : 0);
}

} // namespace qw

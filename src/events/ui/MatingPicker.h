#pragma once

#include "events/MatingPickers.h"

#include <QDialog>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTableView;

namespace qw {

class DatasetModel;
namespace db {
class Dataset;
}

// What the two mating pickers share: a list of services in a grid, a click on a row picks it,
// "&Close" (or Escape) picks none. The list's query is closed when the picker hides.
class MatingPicker : public QDialog {
    Q_OBJECT
public:
    explicit MatingPicker(const QString &heading, QWidget *parent = nullptr);
    ~MatingPicker() override;

    QLabel *lblHeading = nullptr;
    QLabel *lblInstruction = nullptr;
    QLabel *Label1 = nullptr; // the message line (calving picker)
    QTableView *DBGrid1 = nullptr;
    QPushButton *btnClose = nullptr;

    db::Dataset &matings() { return *qMatings_; }
    DatasetModel &model() { return *model_; }

protected:
    // Opens the list on sql and shows the picker modally; the row clicked, or nothing.
    std::optional<PickedMating> pick(const QString &sql);
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<db::Dataset> qMatings_;
    DatasetModel *model_ = nullptr;
    std::optional<PickedMating> picked_;
};

} // namespace qw

#pragma once

#include <QComboBox>

namespace qw {

// The quality bands as a drop-down: each band's name, holding its BandID.
class BandCombo : public QComboBox {
    Q_OBJECT
public:
    explicit BandCombo(QWidget *parent = nullptr);
    // Reads the bands afresh; the band chosen stays chosen.
    void reload();
    int bandId() const;
    void setBandId(int bandId);
};

} // namespace qw

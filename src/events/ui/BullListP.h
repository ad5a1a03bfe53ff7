#pragma once

#include "events/ui/MatingPicker.h"

namespace qw {

// The mating picker of a pregnancy test: the services it may confirm.
// Created at start-up and kept for the whole run.
class TfrmBullListP : public MatingPicker {
    Q_OBJECT
public:
    explicit TfrmBullListP(QWidget *parent = nullptr);
    ~TfrmBullListP() override;

    // The services of the cow (or of the listed cows) since one gestation length before the
    // test; the one clicked, or nothing after "&Close".
    std::optional<PickedMating> Pick(const MatingPickRequest &request);
};

extern TfrmBullListP *frmBullListP;

} // namespace qw

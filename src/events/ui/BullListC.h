#pragma once

#include "events/ui/MatingPicker.h"

namespace qw {

// The mating picker of a calving: the services that may have led to it.
// Created at start-up and kept for the whole run.
class TfrmBullListC : public MatingPicker {
    Q_OBJECT
public:
    explicit TfrmBullListC(QWidget *parent = nullptr);
    ~TfrmBullListC() override;

    // The services that may have led to the calving or abortion, with the message line; the
    // one clicked, or nothing after "&Close".
    std::optional<PickedMating> Pick(const MatingPickRequest &request);
};

extern TfrmBullListC *frmBullListC;

} // namespace qw

#pragma once

#include "core/db/Dataset.h"

namespace qw::db {

// The dataset's views left alone while it moves, and told again however the work in between
// ends.
class ControlsSuspended {
public:
    explicit ControlsSuspended(Dataset &ds) : ds_(ds) { ds_.disableControls(); }
    ~ControlsSuspended() { ds_.enableControls(); }
    ControlsSuspended(const ControlsSuspended &) = delete;
    ControlsSuspended &operator=(const ControlsSuspended &) = delete;

private:
    Dataset &ds_;
};

} // namespace qw::db

/*
 * Defines the constructor and the two control hooks, which start out empty.
 */
#include "core/recalc/Recalc.h"

namespace qw {

std::function<void()> HerdRecalc::DisableControls;
std::function<void()> HerdRecalc::EnableControls;

HerdRecalc::HerdRecalc(Tdm &dm, Progress &progress) : dm_(dm), progress_(progress) {}

} // namespace qw

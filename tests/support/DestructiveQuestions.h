#pragma once

#include "platform/Prompter.h"

#include <QString>

namespace qw::test {

// The risk a question of the program must be asked with, by its text: Destructive for every
// question on the list of questions whose Yes deletes or overwrites records or files
// (DestructiveQuestions.cpp), Harmless for every other one. The scripted prompter holds every
// question a test shows to it, so a caller that asks a delete question as harmless (its box
// would start on Yes) fails whichever test reaches it.
Risk expectedRisk(const QString &question);

} // namespace qw::test

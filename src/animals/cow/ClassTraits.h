#pragma once

#include <QList>
#include <QString>

namespace qw {

// The 24 descriptive traits of a classification, in the card's sections, each with its
// Classification column, caption and the words at the low and high end of its 0-9 bar.
struct ClassTrait {
    const char *column;
    const char *caption;
    const char *low;
    const char *high;
};

struct ClassSection {
    const char *heading; // "Feet && Legs" shows as "Feet & Legs"
    QList<ClassTrait> traits;
};

const QList<ClassSection> &classSections();

} // namespace qw

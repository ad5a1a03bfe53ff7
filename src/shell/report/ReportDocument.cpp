/*
 * Equal fonts share one entry; appending new ones keeps indexes already handed out valid.
 */
#include "shell/report/ReportDocument.h"

namespace qw::report {

int ReportDocument::fontIndex(const ReportFont &font)
{
    const qsizetype at = fonts.indexOf(font);
    if (at >= 0)
        return int(at);
    fonts.append(font);
    return int(fonts.size() - 1);
}

} // namespace qw::report

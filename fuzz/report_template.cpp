// A print template (frStandard.json and its kind): read from its JSON text.
#include "FuzzSupport.h"

#include "core/Errors.h"
#include "shell/report/ReportTemplate.h"

using namespace qw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        report::ReportTemplate::parse(
            QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)),
            QStringLiteral("fuzz"));
    } catch (const Error &) {
    }
    return 0;
}

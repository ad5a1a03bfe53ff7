// An INI file (Config.Ini, a report definition, a record definition): read, asked for its
// sections and keys, changed and written out again.
#include "FuzzSupport.h"

#include "platform/IniDocument.h"

using namespace qw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString content = fuzz::text(data, size);
    IniDocument doc(content.split(QStringLiteral("\n")));
    // Every lookup reads the document from the top, as the program's INI files are small: a few
    // sections and keys are asked for, not all of a large input.
    const QStringList sections = doc.sections();
    for (const QString &section : sections.mid(0, 4)) {
        for (const IniEntry &entry : doc.entries(section).mid(0, 8)) {
            doc.value(section, entry.key);
            doc.valueExists(section, entry.key);
        }
    }
    if (!sections.isEmpty()) {
        const QString first = sections.first();
        doc.setValue(first, QStringLiteral("Added"), content.left(40));
        const QStringList keys = doc.keys(first);
        if (!keys.isEmpty())
            doc.removeKey(first, keys.last());
        doc.removeSection(sections.last());
    }
    doc.setValue(QStringLiteral("Settings"), content.left(20), QStringLiteral("1"));
    return 0;
}

/*
 * Checks a group name against the length of the schema's GroupName column, or against 50 when the
 * schema lacks it; a name of exactly the limit passes and gives an empty message.
 */
#include "shell/GroupNames.h"

#include "core/db/Schema.h"

namespace qw {

int GroupNameLength()
{
    const db::schema::Table *groups = db::schema::findTable(QStringLiteral("Groups"));
    const db::schema::Column *name = groups ? groups->column(QStringLiteral("GroupName")) : nullptr;
    return name ? name->length : 50;
}

QString GroupNameTooLong(const QString &name)
{
    const int most = GroupNameLength();
    if (name.size() <= most)
        return {};
    return QStringLiteral("The group name is too long.\r\rA group name can have at most %1 "
                          "characters; this one has %2.")
        .arg(most)
        .arg(name.size());
}

} // namespace qw

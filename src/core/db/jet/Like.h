#pragma once

#include <QStringView>

// Jet's LIKE, without regard to letter case. A pattern holding % or _ uses those wildcards
// (% any run, _ one character), in which * ? and # are plain characters; any other pattern uses
// Jet's own: * any run, ? one character, # one digit. Both know [abc], [a-z] and [!abc].
namespace qw::db::jet {

bool likeMatches(QStringView text, QStringView pattern);

} // namespace qw::db::jet

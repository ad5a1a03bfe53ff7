#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace qw {

namespace db {
class Dataset;
}

// What the diagnostics window shows support staff: which tables and queries of the data module or
// of one page are open and which are closed.

// The owners in the order the window offers them: the data module, then the eight pages.
QStringList datasetOwners();

// A dataset's line: a table (named "tb...") shows its name, a blank and the name of its data
// source (empty when it has none); a query its name and a blank. A page names a table's data
// source through the dataset's "dataSource" property; the data module's are known here.
QString datasetEntry(const db::Dataset &dataset);

struct DatasetListing {
    QStringList open;
    QStringList closed;
};

// Lists each dataset, in the order given, under open or closed; null entries are skipped.
DatasetListing listDatasets(const std::vector<db::Dataset *> &datasets);

} // namespace qw

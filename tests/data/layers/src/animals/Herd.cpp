#include "animals/Herd.h"

#include "Local.h"
#include "core/db/Database.h"
#include "events/NextFreeNumber.h"
#include "exchange/HerdTestImport.h"
#include "shell/ListReport.h"
#include "shell/ui/LookupCombo.h"
#include "app/Program.h"
#include <QString>

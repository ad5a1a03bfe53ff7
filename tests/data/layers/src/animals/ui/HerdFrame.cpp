#include "animals/ui/HerdFrame.h"

#include "animals/Herd.h"
#include "core/ui/DatasetModel.h"
#include "events/ui/EventFrame.h"
#include "shell/ui/LookupCombo.h"

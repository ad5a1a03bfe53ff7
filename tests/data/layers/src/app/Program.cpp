#include "animals/ui/HerdFrame.h"
#include "events/ui/EventFrame.h"
#include "exchange/ui/DataTransFrame.h"

#include "core/Tdm.h"

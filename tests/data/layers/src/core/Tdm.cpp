#include "core/Tdm.h"
#include "core/ui/Hourglass.h"
#include "shell/MainServices.h"

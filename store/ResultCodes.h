#pragma once
#include "platform/ResultCodes.h"  // the codes live with the lowest library that returns them

#pragma once
#include "low/Low.h"
#include <low/Other.h>
#include "../low/Other.h"

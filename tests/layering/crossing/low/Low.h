#pragma once
// Reaches up.
#include "high/High.h"
#include "low/Other.h"

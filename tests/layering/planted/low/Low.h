#pragma once
// Reaches up.
#include "high/High.h"

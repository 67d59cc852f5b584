#pragma once
#include <vector>
#include "Other.h"
#include "low/Other.h"
#include "../low/Other.h"
// #include "high/High.h" in a line comment is no include

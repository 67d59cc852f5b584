#pragma once
// A folder that is no library passes the upper one on.
#include "../high/High.h"

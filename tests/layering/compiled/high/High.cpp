// Lawful: high reaches low by its name, in brackets and by a relative path.
#include "low/Low.h"
#include <low/Low.h>
#include "../low/Low.h"
#include "High.h"
#include "low/OnlyAbove.h"
int useLow() { return low() + high(); }

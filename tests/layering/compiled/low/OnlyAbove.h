#pragma once
// Included only from above: read for the lower library when its headers are read on their own.
#include "../high/High.h"

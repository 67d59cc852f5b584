/*
 * Reaches from low up to high by a relative path.
 */
#include "../high/High.h"
int relative() { return high(); }

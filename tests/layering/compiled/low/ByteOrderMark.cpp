/*
 * Calls the upper library from the lower one by a relative include.
 */
#include "../high/High.h"
int mark() { return high(); }

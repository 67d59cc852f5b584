/*
 * Stays within the lower library: nothing here reaches up.
 */
#include "low/Low.h"
int lowOnly() { return low(); }

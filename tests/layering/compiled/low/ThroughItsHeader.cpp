/*
 * Uses high() without naming its header; Hidden.h has to bring it.
 */
#include "Hidden.h"
int hidden() { return high(); }

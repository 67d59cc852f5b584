/*
 * Climbs out of an include root, in angle brackets, to reach high.
 */
#include <../../high/root/high/High.h>
int upFromRoot() { return high(); }

/*
 * Gets high() by way of Relay.h, which includes the upper header.
 */
#include "../relay/Relay.h"
int relayed() { return high(); }

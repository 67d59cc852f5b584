#include "../high/High.h"
int formFeed() { return high(); }

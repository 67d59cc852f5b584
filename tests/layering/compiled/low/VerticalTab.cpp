#include"../high/High.h"
int verticalTab() { return high(); }

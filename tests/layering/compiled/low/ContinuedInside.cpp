#inc\
lude "../high/High.h"
int continued() { return high(); }

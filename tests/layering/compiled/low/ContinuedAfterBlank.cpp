#inc\ 
lude "../high/High.h"
int continuedBlank() { return high(); }

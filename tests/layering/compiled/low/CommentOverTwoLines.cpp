/* A comment
   over two lines */ #include "../high/High.h"
int comment() { return high(); }

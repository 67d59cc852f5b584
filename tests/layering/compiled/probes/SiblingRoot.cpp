#include <../high/root/high/High.h>

#include <../high/high/High.h>

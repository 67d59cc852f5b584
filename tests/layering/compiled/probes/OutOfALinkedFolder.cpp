#include <low/../high/High.h>

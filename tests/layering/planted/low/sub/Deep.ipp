#include "../../high/High.h"

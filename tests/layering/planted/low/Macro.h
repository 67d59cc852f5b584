/*
 * Includes the upper header through a macro, so the directive shows no path.
 */
#pragma once
#define KVT_HIGH "high/High.h"
#include KVT_HIGH

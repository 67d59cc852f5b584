#pragma once
#include <string>
#include "High.h"

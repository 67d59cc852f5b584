#include "app/SessionHost.h"

SessionHost::~SessionHost() = default;

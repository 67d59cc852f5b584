/*
 * Gives the interface's virtual destructor its one out-of-line definition.
 */
#include "app/sessions/SessionHost.h"

SessionHost::~SessionHost() = default;

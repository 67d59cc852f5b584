/*
 * Hands out the one shared sink, created at the first call.
 */
#include "document/output/ApiDumpOptions.h"

ApiDumpOptions& apiDumpOptions() {
    static ApiDumpOptions sink;
    return sink;
}

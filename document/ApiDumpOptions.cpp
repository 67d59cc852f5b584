/*
 * Keeps one options object for the whole program, made on first call.
 */
#include "document/ApiDumpOptions.h"

ApiDumpOptions& apiDumpOptions() {
    static ApiDumpOptions sink;
    return sink;
}

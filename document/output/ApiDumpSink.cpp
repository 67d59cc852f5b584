/*
 * Hands out the one shared sink, bound to outputWriters() at the first call.
 */
#include "document/output/ApiDumpSink.h"

ApiDumpSink& apiDumpSink() {
    static ApiDumpSink sink(outputWriters());
    return sink;
}

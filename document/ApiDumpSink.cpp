/*
 * Makes the shared sink on first call; the writers it refers to are made before it and so outlive
 * it.
 */
#include "document/ApiDumpSink.h"

ApiDumpSink& apiDumpSink() {
    static ApiDumpSink sink(outputWriters());
    return sink;
}

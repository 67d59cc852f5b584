/*
 * Hands out one shared sink, built on the first call.
 */
#include "document/output/PlainOptions.h"

PlainOptions& plainOptions() {
    static PlainOptions sink;
    return sink;
}

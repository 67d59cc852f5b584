#include "document/PlainOptions.h"

PlainOptions& plainOptions() {
    static PlainOptions sink;
    return sink;
}

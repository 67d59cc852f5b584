// Compiled with common's include paths only: its own header is found, the
// store's is not (the store sits above common).
#include <common/Cell.h>
#include <store/KVTPIO.h>

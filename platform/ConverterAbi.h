#pragma once
// The calling convention shared with text-converter plug-ins (shared
// libraries loaded from the converter folder).  Plain C so that a plug-in
// needs nothing else of ours.  Memory passes as handles to blocks that the
// plug-in may lock and grow through the block's own functions.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KvtMemBlock KvtMemBlock;
struct KvtMemBlock {
    void* data;        // the bytes (valid while the block lives)
    size_t size;       // bytes allocated, zero-filled when grown
    int lockCount;
    // Grows or shrinks the block; new bytes are zero.  0 on success.
    int (*resize)(KvtMemBlock* block, size_t size);
};
typedef KvtMemBlock* KvtMemHandle;

static inline void* kvtMemLock(KvtMemHandle h) {
    if (!h) return 0;
    ++h->lockCount;
    return h->data;
}
static inline void kvtMemUnlock(KvtMemHandle h) {
    if (h && h->lockCount > 0) --h->lockCount;
}

// count bytes in the transfer block, percent done; returns 0 to go on,
// anything else asks the converter to stop.
typedef int32_t (*KvtChunkCallback)(int32_t count, int32_t percent);
// Returns the bytes of RTF placed in the transfer block (0 at the end).
typedef int32_t (*KvtFetchCallback)(int32_t unused1, int32_t unused2);

typedef int32_t (*KvtInitConverter32)(void* mainWindow, const char* appName);
typedef int32_t (*KvtIsFormatCorrect32)(KvtMemHandle fileName, KvtMemHandle description);
typedef int32_t (*KvtForeignToRtf32)(KvtMemHandle fileName, void* storage, KvtMemHandle transfer,
                                     KvtMemHandle classBlock, KvtMemHandle subset,
                                     KvtChunkCallback chunk);
typedef int32_t (*KvtRtfToForeign32)(KvtMemHandle fileName, void* storage, KvtMemHandle transfer,
                                     KvtMemHandle classBlock, KvtFetchCallback fetch);

#ifdef __cplusplus
}
#endif

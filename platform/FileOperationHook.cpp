/*
 * Holds one process-wide hook in a function-local static, built on first use; setting swaps it,
 * and checking calls it or returns 0 when it is empty.
 */
#include "platform/FileOperationHook.h"

#include <utility>

namespace {

FileOperationHook& installed() {
    static FileOperationHook hook;
    return hook;
}

}  // namespace

FileOperationHook setFileOperationHook(FileOperationHook hook) { return std::exchange(installed(), std::move(hook)); }

int checkFileOperation(FileOperationKind kind, const std::string& path, std::size_t bytes) {
    const FileOperationHook& hook = installed();
    return hook ? hook(FileOperation{kind, path, bytes}) : 0;
}

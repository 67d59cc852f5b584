#pragma once
// KVT_ADDRESS_SANITIZER: 1 in builds with the address sanitizer, whatever
// the compiler.  Memory cut from blocks of our own is taken from the
// general heap there instead, so that the sanitizer sees each block.

#if defined(__SANITIZE_ADDRESS__)
#define KVT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVT_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KVT_ADDRESS_SANITIZER
#define KVT_ADDRESS_SANITIZER 0
#endif

// Marks memory that the engine keeps for reuse (released move lists and line
// records) as unreadable in a sanitizer build, so that a use after release or
// a read past a list is reported as it would be for memory given back to the
// heap. In other builds the marks cost nothing.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define VORDANE_HAVE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORDANE_HAVE_ASAN 1
#endif
#endif

#ifdef VORDANE_HAVE_ASAN
#include <sanitizer/asan_interface.h>
#define VORDANE_POISON(address, bytes) ASAN_POISON_MEMORY_REGION((address), (bytes))
#define VORDANE_UNPOISON(address, bytes) ASAN_UNPOISON_MEMORY_REGION((address), (bytes))
#else
#define VORDANE_POISON(address, bytes) ((void)(address), (void)(bytes))
#define VORDANE_UNPOISON(address, bytes) ((void)(address), (void)(bytes))
#endif

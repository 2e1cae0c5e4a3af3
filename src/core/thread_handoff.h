#pragma once

// Marks where data passes from one thread to another through Qt (a semaphore, a lock). Qt comes
// uninstrumented, so ThreadSanitizer cannot see the futexes and atomics behind these, and reports
// data written before such a hand-off and read after it as a race. Release on the handing thread
// after its last write, acquire on the receiving one before its first read, both on the same
// address. Outside ThreadSanitizer builds these are nothing. CM_THREAD_SANITIZER tells whether
// this build runs under ThreadSanitizer.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CM_THREAD_SANITIZER 1
#endif
#endif
#if !defined(CM_THREAD_SANITIZER) && defined(__SANITIZE_THREAD__)
#define CM_THREAD_SANITIZER 1
#endif

#ifdef CM_THREAD_SANITIZER
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

inline void handOffRelease(const void *token)
{
#ifdef CM_THREAD_SANITIZER
    __tsan_release(const_cast<void *>(token));
#else
    (void)token;
#endif
}

inline void handOffAcquire(const void *token)
{
#ifdef CM_THREAD_SANITIZER
    __tsan_acquire(const_cast<void *>(token));
#else
    (void)token;
#endif
}

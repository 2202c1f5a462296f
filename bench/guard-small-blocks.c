/* A guard-page allocator for small blocks, for finding writes to freed memory
 * that happen inside libraries no sanitizer instruments (Qt, the web engine).
 *
 *   cc -O2 -shared -fPIC -o guard.so bench/guard-small-blocks.c -ldl
 *   GUARD_EXE=Corvane LD_PRELOAD=$PWD/guard.so build/Corvane/Corvane ...
 *
 * Only a process whose executable path contains GUARD_EXE is guarded (children
 * such as the engine's renderers inherit LD_PRELOAD and pass straight through).
 * Every malloc of at most 24 bytes, malloc's smallest class and the one a
 * released-twice reference count damages, gets a page of its own that is never
 * reused. free() writes the freeing call's stack (24 return addresses, from byte
 * 256 after the marker 0x5ca1ab1e at byte 248) into the page and makes it
 * read-only: the next write to the block faults at the culprit, and in the core
 * the page tells who freed it:
 *
 *   p/x $rdi                                  (the faulting address)
 *   x/24a ($rdi & ~0xfff) + 256               (the stack that freed it)
 *
 * Raise vm.max_map_count (each guarded page may be a mapping of its own) and
 * allow cores (ulimit -c unlimited). Every freed small block keeps its page: a
 * long run takes gigabytes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

extern void *__libc_malloc(size_t);
extern void __libc_free(void *);
extern void *__libc_calloc(size_t, size_t);
extern void *__libc_realloc(void *, size_t);

#define PAGE 4096UL
#define REGION (1UL << 39) /* address space only: pages are backed when used */
#define SMALL 24

static char *base;
static _Atomic unsigned long next_page;
static int enabled = -1;

static void init(void)
{
    char exe[512] = {0};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const char *want = getenv("GUARD_EXE");
    enabled = n > 0 && want && *want && strstr(exe, want);
    if (enabled) {
        base = mmap(0, REGION, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base == MAP_FAILED) {
            base = 0;
            enabled = 0;
        }
    }
}

static int guarded(const void *p) { return base && (const char *)p >= base && (const char *)p < base + REGION; }
static size_t *size_of(void *p) { return (size_t *)((char *)p + PAGE - sizeof(size_t)); }

void *malloc(size_t n)
{
    if (enabled < 0)
        init();
    if (enabled && n <= SMALL) {
        char *p = base + atomic_fetch_add(&next_page, 1) * PAGE;
        *size_of(p) = n;
        return p;
    }
    return __libc_malloc(n);
}

void free(void *p)
{
    if (!guarded(p)) {
        __libc_free(p);
        return;
    }
    static __thread int inside; /* backtrace() may allocate and free */
    if (!inside) {
        inside = 1;
        *(unsigned long *)((char *)p + 248) = 0x5ca1ab1e;
        backtrace((void **)((char *)p + 256), 24);
        inside = 0;
    }
    if (mprotect(p, PAGE, PROT_READ) != 0) {
        static int said;
        if (!said++)
            write(2, "guard-small-blocks: mprotect failed (raise vm.max_map_count)\n", 62);
    }
}

void *calloc(size_t count, size_t size)
{
    const size_t n = count * size;
    if (enabled < 0)
        init();
    if (enabled && size && n / size == count && n <= SMALL)
        return malloc(n); /* a fresh page is zero */
    return __libc_calloc(count, size);
}

void *realloc(void *p, size_t n)
{
    if (!guarded(p))
        return __libc_realloc(p, n);
    const size_t old = *size_of(p);
    void *q = malloc(n);
    if (q) {
        memcpy(q, p, old < n ? old : n);
        free(p);
    }
    return q;
}

size_t malloc_usable_size(void *p)
{
    if (guarded(p))
        return *size_of(p);
    static size_t (*real)(void *);
    if (!real)
        real = (size_t (*)(void *))dlsym(RTLD_NEXT, "malloc_usable_size");
    return real ? real(p) : 0;
}

/* Preloaded into the compilers and linkers of the builds (use_huge_pages in
 * scripts/common.sh): asks the kernel to back every large private anonymous
 * mapping of the process with transparent huge pages. The compilers take
 * their memory in large mappings of their own (not through malloc) and touch
 * hundreds of megabytes per unit; on the virtual machines the project is
 * built on, each page fault and each TLB miss is dear, and a unit's compile
 * takes about a fifth less time on huge pages. Nothing else changes: a
 * failing madvise leaves the mapping as it was. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sys/mman.h>

static void *(*real_mmap)(void *, size_t, int, int, int, off_t);

void *mmap(void *addr, size_t length, int prot, int flags, int fd, off_t offset) {
    if (!real_mmap) real_mmap = (void *(*)(void *, size_t, int, int, int, off_t))dlsym(RTLD_NEXT, "mmap");
    void *result = real_mmap(addr, length, prot, flags, fd, offset);
    if (result != MAP_FAILED && (flags & MAP_ANONYMOUS) && (flags & MAP_PRIVATE) && length >= (1u << 20))
        madvise(result, length, MADV_HUGEPAGE);
    return result;
}

void *mmap64(void *addr, size_t length, int prot, int flags, int fd, off_t offset)
    __attribute__((alias("mmap")));

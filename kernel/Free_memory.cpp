#include "kernel/Free_memory.h"

#include "kernel/Item_arena.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace VORM {

void release_free_memory() {
  item_arena::release_free_pages();
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace VORM

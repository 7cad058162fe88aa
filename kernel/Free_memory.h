#pragma once

namespace VORM {

// Hands the heap's free pages back to the system. The stages of a large construction free
// scratch on several threads, and the allocator keeps what a thread freed for that thread's later
// requests; the next stage, allocating elsewhere, would otherwise add its memory on top. Called
// between such stages; costs milliseconds, changes no result.
void release_free_memory();

}  // namespace VORM

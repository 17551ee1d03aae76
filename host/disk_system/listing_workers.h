#pragma once
// A few threads for the host calls a first listing makes for each entry of
// a folder (an lstat and an extended attribute each): the kernel serves
// calls on several cores at once, so a large folder is looked at in a
// fraction of the time one thread takes. The calling thread works too, so a
// machine of one core still gets every call made.
#include <cstddef>
#include <functional>

namespace host::listing_workers {

// Calls `work(i)` once for every i below `count`, spread over the workers and
// the calling thread; returns when every call has returned. Calls for
// different i run at the same time and must touch only what is theirs.
void for_each(std::size_t count, const std::function<void(std::size_t)>& work);

// Runs `produce` on the calling thread, which hands out pieces of work with
// `give` as it makes them; the workers call `work` on each piece as it comes,
// and the caller joins them once `produce` has returned. Returns when every
// piece given has been worked on. A piece must stay where it is until then.
void stream(const std::function<void(const std::function<void(void*)>& give)>& produce,
            const std::function<void(void*)>& work);

// Threads besides the caller: from the host's cores, at most seven.
std::size_t workers();

}  // namespace host::listing_workers

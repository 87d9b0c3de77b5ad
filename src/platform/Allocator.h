#pragma once

// Settles how the C library's allocator hands memory back, once at start-up,
// before anything large is allocated. A printed run makes and drops the same
// large buffers for every page (the page's drawing, the compressor's window);
// with glibc's defaults each of them is mapped and unmapped again, or the heap
// grows and is trimmed again, at every page. Kept below a few tens of
// megabytes they are reused instead.
void TuneAllocator();

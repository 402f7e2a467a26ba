#ifndef TW_MODEL_FREEDMEMORY_H
#define TW_MODEL_FREEDMEMORY_H

// Keeping a run of many images from growing with each one.
//
// The engine allocates an image's arrays on its command and worker threads and frees them
// there, each thread in an allocator arena of its own. By default glibc lets each arena keep
// what is freed at the top of its heap up to a limit that grows with the largest block freed
// (to 64 MB), and malloc_trim does not give that part back; with an arena for every thread a
// run of 20 images grew by hundreds of megabytes, while with one arena it stayed flat.

// Fixes the allocator's limits for the whole run: blocks of 32 MB and more are mapped on their
// own and go back to the system when freed (where the adaptive rule ends up after the first
// large image anyway), and an arena keeps at most 2 MB free at the top of its heap. Called
// once, before the engine's threads start; later calls change nothing.
void twLimitRetainedMemory();

// Gives back the free pages inside every arena's heap; called once everything of a closed
// image has been freed.
void twGiveBackFreedMemory();

#endif

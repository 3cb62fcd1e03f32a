#pragma once

// Has the allocator keep what the program frees for its next use instead of
// giving it back to the system at once: a grid or list loaded again then
// reuses the pages of the one before instead of the system faulting them in
// anew (a 2,000-employee time grid faulted about 440 pages a load, 1.8 MB).
// Blocks up to 32 MB come from the heap; a free top of the heap above
// 256 MB still goes back. Called once, first thing in main.
void KeepFreedMemoryForReuse();

// Gives the free memory the allocator keeps back to the system (the pages
// of its free blocks and the free top of its heaps), what it has handed out
// staying as it is. For when a window opened from the main window closed:
// what that window freed would wait for the next one (a report's pages,
// the lists' rows read again, 30 to 50 MB after the main roads), where the
// user may well work on in the main window alone.
void GiveBackFreedMemory();

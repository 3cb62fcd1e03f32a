#pragma once

// Gives the main window's "Job Cost Portal" its window (made at the first
// show and kept for the run) and registers the frames it hosts.
void WireJobCosting();

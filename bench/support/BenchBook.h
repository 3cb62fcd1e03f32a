#pragma once

#include <QString>

// A company book for a benchmark: a copy of the empty company image at
// file, readable and writable by the user only, written without forced
// writes (gfix -write async) so that the commit of every transaction does
// not wait for the disk, for the paths compared alike. Stops the benchmark
// when it cannot be made.
void CopyEmptyBook(const QString& image, const QString& file);

// Points HOME and the XDG settings, data and cache folders of this run at
// folder, so that a benchmark reads and writes nothing of the user's. Call
// before the application object is made.
void UsePrivateHome(const QString& folder);

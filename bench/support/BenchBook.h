#pragma once

#include <QString>

#include <functional>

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

// The book name kept in the "cache" folder beside the benchmark, made by
// make (given the file to write) when missing and named what while it is
// written; the run works on a copy at copy, readable and writable by the
// user only. A book whose making was cut short is made again.
void CopyCachedBook(const QString& name, const char* what, const std::function<void(const QString&)>& make,
                    const QString& copy);

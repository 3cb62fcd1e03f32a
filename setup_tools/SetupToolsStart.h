#pragma once

#include <QString>

// The start of a setup tool ("Install", "Uninstall"): the foundation units
// as for a program of that name in the install prefix's "bin/" (so the
// tool's own folders go under the prefix, not beside a package), the
// settings store, and the translation service with the dictionaries of
// toolFolder (the package folder or the install record), which becomes the
// current folder.
void StartSetupTool(const QString& name, const QString& toolFolder);
void EndSetupTool();

// Writes "SHA256SUMS" of a package folder: every file below it but that
// list, by path from the folder, sorted.
void WritePackageSums(const QString& packageFolder);

// The embedded engine looks for the ICU libraries under some hundred
// version names before it reaches the one the system has. The dynamic
// loader answers each miss by mapping its cache of libraries and unmapping
// it again, and on a virtual machine each unmapping costs the whole
// machine's TLBs: a quarter of a second of every start of the program and
// of every test. This dlopen answers such a miss at once, from a list of
// the ICU libraries in the folders the libraries can be in, and leaves
// everything else, a name that is there included, to the loader's own.
//
// It works where it is defined in a program itself (exported with
// --export-dynamic-symbol=dlopen): the program comes first in the search for
// a symbol, before the C library.
#include <dirent.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {
using Dlopen = void* (*)(const char*, int);

Dlopen loadersOwn()
{
    static const Dlopen own = reinterpret_cast<Dlopen>(dlsym(RTLD_NEXT, "dlopen"));
    return own;
}

bool icuName(const char* name)
{
    return name && !std::strchr(name, '/') && std::strncmp(name, "libicu", 6) == 0;
}

// The loader's folders: those of LD_LIBRARY_PATH and the system's.
std::vector<std::string> loaderFolders()
{
    std::vector<std::string> folders;
    if (const char* path = std::getenv("LD_LIBRARY_PATH")) {
        const std::string list(path);
        std::size_t start = 0;
        for (std::size_t end; (end = list.find(':', start)) != std::string::npos; start = end + 1)
            folders.push_back(list.substr(start, end - start));
        folders.push_back(list.substr(start));
    }
    for (const char* folder : {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/usr/local/lib", "/lib", "/usr/lib",
                               "/lib64", "/usr/lib64"})
        folders.emplace_back(folder);
    return folders;
}

// The ICU libraries in the loader's folders, listed once: a look into each
// folder for each of the names asked for costs thousands of calls.
const std::unordered_set<std::string>& icuLibraries()
{
    static const std::unordered_set<std::string> names = [] {
        std::unordered_set<std::string> found;
        for (const std::string& folder : loaderFolders()) {
            DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
            if (!dir)
                continue;
            while (const dirent* entry = readdir(dir)) {
                if (icuName(entry->d_name))
                    found.insert(entry->d_name);
            }
            closedir(dir);
        }
        return found;
    }();
    return names;
}
}

extern "C" void* dlopen(const char* name, int mode)
{
    if (icuName(name) && !icuLibraries().count(name))
        return nullptr;
    return loadersOwn()(name, mode);
}

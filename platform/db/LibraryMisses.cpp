// The embedded engine looks for the ICU libraries under some hundred
// version names before it reaches the one the system has. The dynamic
// loader answers each miss by mapping its cache of libraries and unmapping
// it again, and on a virtual machine each unmapping costs the whole
// machine's TLBs: a quarter of a second of every start of the program and
// of every test. This dlopen answers such a miss at once, after a look at
// the folders the libraries can be in, and leaves everything else, a name
// that is there included, to the loader's own.
//
// It works where it is defined in a program itself (exported with
// --export-dynamic-symbol=dlopen): the program comes first in the search for
// a symbol, before the C library.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
using Dlopen = void* (*)(const char*, int);

Dlopen loadersOwn()
{
    static const Dlopen own = reinterpret_cast<Dlopen>(dlsym(RTLD_NEXT, "dlopen"));
    return own;
}

bool inFolder(const std::string& folder, const char* name)
{
    return !folder.empty() && access((folder + '/' + name).c_str(), F_OK) == 0;
}

// Whether a library of that bare name is in one of the loader's folders:
// those of LD_LIBRARY_PATH and the system's.
bool anywhere(const char* name)
{
    if (const char* path = std::getenv("LD_LIBRARY_PATH")) {
        std::string folders(path);
        std::size_t start = 0;
        for (std::size_t end; (end = folders.find(':', start)) != std::string::npos; start = end + 1) {
            if (inFolder(folders.substr(start, end - start), name))
                return true;
        }
        if (inFolder(folders.substr(start), name))
            return true;
    }
    for (const char* folder : {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/usr/local/lib", "/lib", "/usr/lib",
                               "/lib64", "/usr/lib64"}) {
        if (inFolder(folder, name))
            return true;
    }
    return false;
}

bool icuName(const char* name)
{
    return name && !std::strchr(name, '/') && std::strncmp(name, "libicu", 6) == 0;
}
}

extern "C" void* dlopen(const char* name, int mode)
{
    if (icuName(name) && !anywhere(name))
        return nullptr;
    return loadersOwn()(name, mode);
}

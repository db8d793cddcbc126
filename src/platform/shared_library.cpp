#include "platform/shared_library.h"

#include <dlfcn.h>

namespace qor::platform {

SharedLibrary::SharedLibrary(const char* name) : name_(name) {
    handle_ = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle_) return;
    const char* why = ::dlerror();
    error_ = name_ + " cannot be loaded: " + (why ? why : "unknown error");
}

void* SharedLibrary::address(const char* symbol) {
    if (!error_.empty()) return nullptr;
    void* found = ::dlsym(handle_, symbol);
    if (!found) error_ = name_ + " has no " + symbol;
    return found;
}

}  // namespace qor::platform

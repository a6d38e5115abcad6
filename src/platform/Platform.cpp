#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>

namespace vw::platform {

namespace {
Platform* g_installed = nullptr;
} // namespace

// Every caller relies on a platform being there; reaching one that was never installed is a programming
// error, and stopping at once says so more clearly than a crash somewhere later.
Platform& Current() {
    if (g_installed == nullptr) {
        std::fputs("vaultwick: no platform installed\n", stderr);
        std::abort();
    }
    return *g_installed;
}

void Install(Platform* platform) {
    g_installed = platform;
}

} // namespace vw::platform

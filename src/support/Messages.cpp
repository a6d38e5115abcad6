/*
 * Keeps the single installed MessageSink pointer; each install replaces it, null included.
 */
#include "support/Messages.h"

namespace vw {

namespace {
MessageSink* g_sink = nullptr;
} // namespace

void InstallMessageSink(MessageSink* sink) {
    g_sink = sink;
}

MessageSink* InstalledMessageSink() {
    return g_sink;
}

} // namespace vw

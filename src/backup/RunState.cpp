#include "backup/RunState.h"

namespace vw {

// Created on first use, so that it exists before any window's creation steps reset it.
RunState& Run() {
    static RunState state;
    return state;
}

} // namespace vw

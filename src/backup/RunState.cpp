/*
 * Gives the one program-wide RunState, built on the first call.
 */
#include "backup/RunState.h"

namespace vw {

RunState& Run()
{
    static RunState state;
    return state;
}

} // namespace vw

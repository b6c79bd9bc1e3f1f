/*
 * Forwards cursor questions through Windows() instead of EnsureWindows(), so asking does not
 * request that the windows be made.
 */
#include "App/Features/PlayWindows.h"

#include "UI/Windows/ZqWindows.h"

namespace zq {

bool PlayWindows::Holding() const {
    const ZqWindows* windows = Windows();
    return windows && windows->Holding();
}

void PlayWindows::DropHeld() const {
    if (ZqWindows* windows = Windows()) windows->DropHeld();
}

}  // namespace zq

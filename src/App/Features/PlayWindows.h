#pragma once

#include <memory>

#include "Base/Signal.h"

namespace zq {

class InventoryWindow;
class ZqWindows;
struct InvItem;

/// The play windows of one login as the features that fill them see them: made on first need and announced once
/// made. The windows feature answers; the others are handed this, so that they need none of its workings.
class PlayWindows {
public:
    virtual ~PlayWindows() = default;

    /// Makes the windows when the in-world screen exists; the windows or null.
    virtual ZqWindows* EnsureWindows() = 0;
    virtual ZqWindows* Windows() const = 0;
    /// The inventory window, once the windows are made.
    virtual InventoryWindow* Inventory() const = 0;
    /// The own item on the cursor as it is now, or null without one.
    virtual std::shared_ptr<InvItem> HeldBagItem() const = 0;

    /// Whether anything is on the cursor; false before the windows are made.
    bool Holding() const;
    /// Puts down what the cursor holds, where the windows are made.
    void DropHeld() const;

    /// Raised once the windows of this login are made, for the features that fill them.
    Signal<ZqWindows&> Made;
};

}  // namespace zq

#pragma once

#include "Game/Items/UseDecision.h"

namespace zq {

/// The uses of held items as the hot bar and the windows ask for them. The item-use feature answers; the others are
/// handed this, so that they need none of its workings.
class ItemUser {
public:
    virtual ~ItemUser() = default;

    /// Asks the item-use rules what using the item means, and carries it out.
    virtual void UseItem(const ItemRef& item) = 0;
    /// Sends the request of a use that is decided already.
    virtual void SendUse(const ItemRef& item, const UseDecision& decision) = 0;
    /// Puts a bag item in the place of a worn or embellishment item.
    virtual void SwapWorn(const ItemRef& worn, const ItemRef& bagItem) = 0;
};

}  // namespace zq

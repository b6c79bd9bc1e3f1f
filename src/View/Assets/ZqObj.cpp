/*
 * Gives callers one null-tolerant way to destroy a scene node.
 */
#include "View/Assets/ZqObj.h"

namespace zq::ZqObj {

void Kill(NodeHandle node) {
    if (node) node->Destroy();
}

}  // namespace zq::ZqObj

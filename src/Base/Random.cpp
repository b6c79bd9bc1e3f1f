/*
 * Seeds a generator with two 32-bit draws from the system's random source.
 */
#include "Base/Random.h"

#include <random>

namespace zq {

Random Random::Unseeded() {
    std::random_device entropy;
    return Random((uint64_t{entropy()} << 32) | entropy());
}

}  // namespace zq

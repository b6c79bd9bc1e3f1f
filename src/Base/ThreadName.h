#pragma once

#include <string>

#include <pthread.h>

namespace zq {

/// Names the calling thread for debuggers and the system's tools, which keep 15 characters.
inline void NameThisThread(const std::string& name) {
    constexpr size_t MaxLength = 15;
    pthread_setname_np(pthread_self(), name.substr(0, MaxLength).c_str());
}

}  // namespace zq

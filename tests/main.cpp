#include <cstdlib>

#include <gmock/gmock.h>

#include "Base/Console.h"

#if __has_feature(address_sanitizer)
// The leak check runs at exit, and can only tell the GL driver's own memory from ours while the driver is loaded.
extern "C" int dlclose(void*) {
    return 0;
}
#endif

// The software GL driver is not instrumented, so the sanitizer cannot see how its threads synchronise or which of
// its own mutexes it still holds.
extern "C" const char* __tsan_default_suppressions() {
    return "race:swrast_dri.so\nmutex:swrast_dri.so\n";
}

int main(int argc, char** argv) {
    // Tests need neither a display nor a sound card.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    zq::Console::SetEchoLevel(zq::Severity::Warning);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

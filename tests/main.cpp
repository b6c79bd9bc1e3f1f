#include <cstdlib>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <unistd.h>

#include "Base/Console.h"
#include "Platform/Launch.h"

#if __has_feature(address_sanitizer)
// The leak check runs at exit, and can only tell the GL driver's own memory from ours while the driver is loaded.
extern "C" int dlclose(void*) {
    return 0;
}

// A window on a real display brings in the desktop's message bus library, which keeps a buffer for the life of the
// process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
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
    // What a test leaves in the client's settings, data and cache folders stays in a folder of this process's own,
    // never in the user's home or in a folder that other runs share. It is made only when something is written
    // there, so that a child process which writes nothing leaves nothing; one of the same number left by a process
    // that ended without cleaning up is no longer anybody's.
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("zqtest-" + std::to_string(getpid()));
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    zq::Launch::Current().Options.Home = home;
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(home, ignored);
    return result;
}

#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Files.h"

namespace zq {

/// The platform layer's own options.
struct PlatformOptions {
    bool Headless = false;   ///< --headless: no window and no GL
    bool Phone = false;      ///< --phone: behave as on a phone
    bool Developer = false;  ///< --developer: developer conveniences and overlay
    bool FixedStep = false;  ///< --fixed-step: every frame lasts 1/60 s
    Path Home;               ///< --home DIR: settings, logs and caches
    Path Data;               ///< --data DIR: the game folder
    int Width = 0;           ///< --size WxH; 0 when not given
    int Height = 0;
};

/// How the program was started: its arguments, environment and folders. main sets the current one before any thread
/// starts; until then it is empty, so that tests see nothing of the real environment.
class Launch {
public:
    using Variables = std::map<std::string, std::string, std::less<>>;

    Launch() = default;

    /// `arguments` are without the program's name. Throws DataError for a malformed platform option.
    explicit Launch(std::vector<std::string> arguments, Variables environment = {});
    static Launch FromProcess(int argc, const char* const* argv);

    static Launch& Current();

    std::vector<std::string> Arguments;
    Variables Environment;
    PlatformOptions Options;

    /// Options are matched without regard to case.
    bool HasArgument(std::string_view name) const;

    /// The argument that follows the first `name`.
    std::optional<std::string> ArgumentValue(std::string_view name) const;

    std::optional<std::string> Variable(std::string_view name) const;

    /// Reads a variable and removes it from the environment, so that no child process inherits a secret.
    std::optional<std::string> TakeVariable(const std::string& name);

    static Path ProgramFolder();

    /// Holds ZqData/ and Assets/: --data, or the program's folder.
    Path GameFolder() const;

    // Below --home, or the XDG folders. None of them is created here.
    Path SettingsFolder() const;
    Path PersistentFolder() const;  ///< logs and reports; on a phone also the downloaded content
    Path CacheFolder() const;

private:
    Path UserFolder(std::string_view belowHome, std::string_view xdgVariable, std::string_view xdgDefault) const;
};

}  // namespace zq

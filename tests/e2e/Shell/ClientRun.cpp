/*
 * Gives the end-to-end tests two ways to run the client: as a headless child process whose log is
 * read back from a file, or as an argument list for a client that draws off screen. Both take a
 * GameFolder that links to the sample data, a home folder for the client's own files, and the
 * login port of a running server. OffscreenAutoLogin writes the digest list and the settings
 * before it returns its arguments. RunHeadless writes neither, so a digest list must be in the
 * folder before the call.
 */
#include "ClientRun.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <sys/wait.h>

#include "App/Integrity/ZqIntegrity.h"
#include "Base/Json.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Platform/Files.h"
#include "Platform/Settings.h"
#include "Support/Waiting.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/Graphics/GraphicsOptions.h"

namespace zq {

GameFolder::GameFolder() {
    // The game data are read once and kept from the folder of the first client run in the process; a client run
    // here reads them from this folder, not from an earlier test's, which is gone.
    ZqStep3Data::ResetForTests();
    const Path sample = SampleGameFolder();
    for (const char* name : {"ZqData", "Assets"}) {
        // This overload throws when a link can't be made, so no half-filled folder is ever handed
        // to a test.
        std::filesystem::create_directory_symlink(sample / name, _folder / name);
    }
}

void ChooseThePlainestLook(const TempDir& home) {
    // Only the variable's presence counts: set but empty, it still keeps the defaults.
    if (std::getenv("ZQ_SHOT_DIR")) return;
    EnvOptions plain;
    plain.mode = int(EnvMode::Low);
    plain.ssao = false;
    plain.antiAliasing = 2;
    plain.waterReflections = false;
    Settings saved;
    // The client's own place for its settings under a home folder given on its command line.
    saved.Open(home / "config" / "settings.json");
    saved.SetString(ZqEnvironment::PrefKey, MiniJson::Write(plain.ToJson()));
    GraphicsOptions graphics = GraphicsOptions::For(GraphicsOptions::DefaultPreset());
    // Fields not set here keep the default preset's values. At 0.5 an 800x480 window draws its
    // world at 400x240.
    graphics.preset = GraphicsPreset::Custom;
    graphics.renderScale = 0.5f;
    graphics.upscaler = GraphicsOptions::Linear;
    graphics.shadowDistance = 0;
    saved.SetString(ZqGraphics::SettingsKey, MiniJson::Write(graphics.ToJson()));
    saved.Close();
}

std::vector<std::string> OffscreenAutoLogin(LocalServer& server, const GameFolder& game, const TempDir& home,
                                            const std::string& account, const std::string& password,
                                            const std::string& character) {
    game.WriteList(ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    // This changes the environment of the whole test process and stays set after the call.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ChooseThePlainestLook(home);
    return {"--home",  home.Root().string(),
            "--data",  game.Root().string(),
            "--size",  "800x480",
            "-zqHost", "127.0.0.1",
            "-zqPort", std::to_string(server.Server->LoginPort()),
            "-zqAuto", "-zqAccount",
            account,   "-zqPassword",
            password,  "-zqChar",
            character};
}

std::vector<std::string> ClientRun::Errors() const {
    std::vector<std::string> errors;
    std::istringstream lines(Output);
    for (std::string line; std::getline(lines, line);) {
        // Only the start of a line counts: "Error: x" is collected, "net: Error x" is not.
        if (line.starts_with("Error") || line.starts_with("Exception") || line.starts_with("Assert")) {
            errors.push_back(line);
        }
    }
    return errors;
}

ClientRun RunHeadless(LocalServer& server, const GameFolder& game, const TempDir& home,
                      const std::vector<std::string>& extra, std::string_view until) {
    const Path output = home / "client.out";
    std::vector<std::string> command = {
        (SampleGameFolder() / "zqclient").string(),
        "--headless",
        "--home",
        home.Root().string(),
        "--data",
        game.Root().string(),
        "-zqHost",
        "127.0.0.1",
        "-zqPort",
        std::to_string(server.Server->LoginPort()),
    };
    command.insert(command.end(), extra.begin(), extra.end());
    ClientRun run;
    {
        // The child lives only in this block, so it is gone before the log is read into Output.
        ChildProcess client(command, output.string());
        if (until.empty()) {
            // ExitCode is 0 or 1, not the program's own status. With `until` it tells whether the
            // text appeared in time.
            run.ExitCode = client.Wait() ? 0 : 1;
        } else {
            const bool seen = Eventually([&] { return Files::ReadText(output).find(until) != std::string::npos; });
            run.ExitCode = seen ? 0 : 1;
        }
    }
    run.Output = Files::ReadText(output);
    return run;
}

}  // namespace zq

#pragma once

#include <string>
#include <vector>

#include "Support/Net/ChildProcess.h"
#include "Support/SampleGame.h"
#include "Support/TempDir.h"
#include "Support/server/LocalServer.h"

namespace zq {

/// A game folder that shows the sample game's content through links, with a digest list of the test's choosing.
class GameFolder {
public:
    GameFolder();
    /// The list that the client checks at start-up.
    void WriteList(std::string_view text) const { _folder.Write("integrity.json", text); }
    const Path& Root() const { return _folder.Root(); }

private:
    TempDir _folder;
};

/// Saves in `home` the options of a player who chose the plainest picture: the Low look without ambient occlusion,
/// edge smoothing or water reflections, the world drawn at half the window's size and no shadows. A road checks what
/// the game does, not its picture, and the software renderer draws every pass of the picture on the processor: with
/// these options a road's frames cost a third of the default's, and the whole run of the roads takes far less of the
/// machine. The interface is drawn at the window's size as always. A run that saves pictures (ZQ_SHOT_DIR set) keeps
/// the player's defaults, so that they show what he sees.
void ChooseThePlainestLook(const TempDir& home);

/// One run of the real client program, with its log in a file.
struct ClientRun {
    int ExitCode = -1;
    std::string Output;

    /// Lines that the console marks as errors.
    std::vector<std::string> Errors() const;
    bool Has(std::string_view text) const { return Output.find(text) != std::string::npos; }
};

/// Runs zqclient headless with an automatic login on `server`, and waits for its end; or, given `until`, for that
/// text in its log, and then stops it.
ClientRun RunHeadless(LocalServer& server, const GameFolder& game, const TempDir& home,
                      const std::vector<std::string>& extra, std::string_view until = {});

/// The arguments of a client in this process that draws off screen and logs in to `server` by itself, with the
/// sample game's digest list written into `game`.
std::vector<std::string> OffscreenAutoLogin(LocalServer& server, const GameFolder& game, const TempDir& home,
                                            const std::string& account, const std::string& password,
                                            const std::string& character);

}  // namespace zq

#pragma once

#include <memory>
#include <string_view>

#include "Base/Signal.h"

namespace zq {

class OptionsLink;
class ScopeHost;
class ZqDisplayPage;
class ZqOptionWindow;
struct AppContext;

/// The options window of the running game and what it tells the zone server: the window is made once the in-world
/// screen exists and lives for the run, opened by its key, the screen's options button and the command; the chat
/// blocks are sent each time the session enters the world, so that a box ticked before or in an earlier login
/// blocks from the start. Lives as long as the controller.
class OptionsFeature {
public:
    static constexpr int32_t CloseId = 27;

    OptionsFeature(AppContext& app, const ScopeHost& scopes, OptionsLink& link);
    ~OptionsFeature();
    OptionsFeature(const OptionsFeature&) = delete;
    OptionsFeature& operator=(const OptionsFeature&) = delete;

    /// Makes the window on the in-world screen, once; nothing without a screen.
    void MakeWindow();
    ZqOptionWindow* Window() const { return _window.get(); }
    ZqDisplayPage* Display() const { return _display.get(); }
    /// Every frame from the end of start-up, in the lobby too: the display page, and the screen's mode and size.
    void DisplayTick();
    void Toggle();
    bool Open() const;

    /// Sends the three block flags, whisper, party and trade, when the session is in the world; false otherwise.
    bool SendAllBlocks();
    /// Sends one block flag as the store holds it, under the same rule.
    bool SendBlock(std::string_view id);

    int BlocksSent = 0;  ///< Reports handed to the zone connection, for the tours.

private:
    AppContext& _app;
    const ScopeHost& _scopes;
    OptionsLink& _link;
    std::unique_ptr<ZqOptionWindow> _window;
    std::unique_ptr<ZqDisplayPage> _display;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq

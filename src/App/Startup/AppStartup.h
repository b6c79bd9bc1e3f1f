#pragma once

#include <string>

namespace zq {

class ZqGameApp;

/// The controller's start-up: the single-instance rule, the early set-up and the four stages that follow it, one a
/// frame, and the marks that time them. A failing stage ends the run with an error instead of a screen that waits
/// for ever.
class AppStartup {
public:
    static constexpr int StageCount = 4;

    explicit AppStartup(ZqGameApp& app) : _app(app) {}

    /// The start-up callback.
    void Start();
    /// Runs the next stage, while start-up is deferred; one a frame.
    void Frame();
    /// Appends a mark: its name and the milliseconds since the previous one.
    void Mark(std::string_view name);

    /// The running controller; null before the start and after its end.
    static inline ZqGameApp* Instance = nullptr;

    const std::string& Marks() const { return _marks; }
    int StagesRun() const { return _stage; }
    bool Failed() const { return _failed; }

private:
    void RunStage(int stage);
    void StartIntegrityCheck();

    ZqGameApp& _app;
    std::string _marks;
    double _awakeMs = 0;
    int _stage = 0;
    bool _deferred = false;
    bool _failed = false;
};

}  // namespace zq

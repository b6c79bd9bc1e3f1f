#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

// Rules only; the HUD draws what these hold.
namespace zq {

/// GM notices as up to two large coloured lines at the top centre: a new one slides in from below, the one before it
/// shrinks, rises and half fades, and both fade out after four seconds; long notices come in pieces one after
/// another. The HUD owns one for the run, so that its lines outlive a login and expire by themselves.
class ZqGmNoticeLines {
public:
    static constexpr size_t MaxBytes = 59, MaxShown = 2, MaxWaiting = 5;
    static constexpr int64_t EnterMs = 500, LifeMs = 4000;
    static constexpr float BaseY = 150, OldScale = 0.8f, Ease = 4.5f;
    static constexpr uint32_t NoticeArgb = 0xFFFFFF00;

    struct Line {
        std::string Text;
        uint32_t Rgb = 0;
        int64_t Born = 0;
        float X = 0, Y = 0;
        float Scale = 1, Alpha = 0;
        float W = 0, H = 0;
    };

    void Push(const std::string& text, uint32_t argb, int64_t now);
    void Enter(const std::string& text, uint32_t rgb, int64_t now);
    void Tick(int64_t now, float dt);
    void Clear();

    const std::deque<Line>& Shown() const { return _shown; }
    size_t Waiting() const { return _waiting.size(); }

    /// The size of a text in pixels at scale 1.
    std::function<glm::vec2(const std::string&)> Measure = [](const std::string& text) {
        return glm::vec2(7 * static_cast<float>(text.size()), 12);
    };
    float ScreenWidth = 1024;

private:
    std::deque<Line> _shown;
    std::deque<std::pair<std::string, uint32_t>> _waiting;
};

/// Server notices scrolling line by line through a narrow band at the top: each line moves up into view, rests and
/// moves out while the next comes in, and the set repeats until every line has been shown five times. The HUD owns
/// one for the run.
class ZqNoticeTicker {
public:
    static constexpr size_t MaxLines = 50;
    static constexpr int Repeats = 5;
    static constexpr int64_t PauseMs = 2200, ScrollMsPerPx = 60;

    struct Line {
        std::string Text;
        float Y = 0;
        int Shown = 0;
    };

    /// Cuts the text at line feeds and where a line would grow wider than `maxWidth`.
    void Add(const std::string& text, const std::function<float(std::string_view)>& width, float maxWidth);
    void AddLine(const std::string& text);
    void Tick(int64_t now);
    void Close() { Open = false; }
    void Clear();

    const std::vector<Line>& Lines() const { return _lines; }
    /// The line now scrolling or resting, or null. An index, so that removing lines never leaves it dangling.
    const Line* Current() const { return _current < _lines.size() ? &_lines[_current] : nullptr; }
    int64_t ScrollMs() const { return static_cast<int64_t>(Step * static_cast<float>(ScrollMsPerPx)); }

    float Step = 15;
    bool Open = false;

private:
    static constexpr size_t None = static_cast<size_t>(-1);

    void Shift(int d);
    void Reset();

    std::vector<Line> _lines;
    size_t _current = None;
    int64_t _last = -1;
    int64_t _pauseFrom = -1;
    float _progress = 0;
    int _moved = 0;
};

}  // namespace zq

/*
 * Animates two kinds of notice: lines that ease into place and fade, and a ticker whose lines
 * scroll through a band in steps. In the first, Push shows a text at once or queues its pieces,
 * and Tick lets them in and moves them. In the second, Add breaks a text into lines and Tick
 * spends the elapsed time on scrolling and pauses until each line has had its repeats. Both need a
 * regular Tick with times from one clock.
 */
#include "Game/Presentation/ZqGmNoticeLines.h"

#include <algorithm>
#include <cmath>

#include "Base/Text.h"

namespace zq {
namespace {

/// The text's characters, each as its UTF-8 bytes, so that pieces never cut one in two.
std::vector<std::string_view> Characters(std::string_view text) {
    // The pieces are views into `text`, which must outlive them.
    std::vector<std::string_view> out;
    for (size_t at = 0; at < text.size();) {
        const size_t from = at;
        NextCodePoint(text, at);
        out.push_back(text.substr(from, at - from));
    }
    return out;
}

}  // namespace

void ZqGmNoticeLines::Push(const std::string& text, uint32_t argb, int64_t now) {
    if (text.empty()) return;
    const uint32_t rgb = argb & 0xFFFFFF;
    const std::vector<std::string_view> characters = Characters(text);
    // A short text skips the queue only when nothing waits, so notices keep their order. MaxBytes
    // is compared with characters here, so a piece may hold more bytes than that.
    if (_waiting.empty() && characters.size() <= MaxBytes) {
        Enter(text, rgb, now);
        return;
    }
    for (size_t from = 0; from < characters.size(); from += MaxBytes) {
        std::string piece;
        for (size_t i = from; i < std::min(characters.size(), from + MaxBytes); ++i)
            piece += characters[i];
        _waiting.emplace_back(std::move(piece), rgb);
    }
}

void ZqGmNoticeLines::Enter(const std::string& text, uint32_t rgb, int64_t now) {
    const glm::vec2 size = Measure ? Measure(text) : glm::vec2(0);
    // The line starts transparent and one line height away from its resting place, and Tick eases
    // it in from there. Without a Measure function its size counts as 0.
    _shown.push_front({.Text = text,
                       .Rgb = rgb,
                       .Born = now,
                       .X = (ScreenWidth - size.x) / 2,
                       .Y = size.y + BaseY,
                       .Scale = 1,
                       .Alpha = 0,
                       .W = size.x,
                       .H = size.y});
    while (_shown.size() > MaxShown)
        _shown.pop_back();
}

void ZqGmNoticeLines::Tick(int64_t now, float dt) {
    // At most one piece enters per tick: when the screen is empty, when the newest line has had
    // its entry time, or early when too many wait.
    if (!_waiting.empty() && (_shown.empty() || now - _shown.front().Born > EnterMs || _waiting.size() > MaxWaiting)) {
        auto [text, rgb] = std::move(_waiting.front());
        _waiting.pop_front();
        Enter(text, rgb, now);
    }
    // Kept within 0 and 1, so a long frame lands on the target instead of overshooting it, and a
    // negative time moves nothing.
    const float k = std::min(1.0f, Ease * std::max(0.0f, dt));
    for (size_t i = 0; i < _shown.size(); ++i) {
        Line& line = _shown[i];
        const auto n = static_cast<float>(i);
        // The newest line aims for 1, the next for 0.5 and the third for 0; past its lifetime a
        // line aims for 0 wherever it stands.
        const float alpha = now - line.Born < LifeMs ? 1 - 0.5f * n : 0;
        const float scale = i == 0 ? 1 : OldScale;
        const float x = (ScreenWidth - scale * line.W) / 2;
        const float y = BaseY - line.H * n;
        line.X += k * (x - line.X);
        line.Y += k * (y - line.Y);
        line.Scale += k * (scale - line.Scale);
        line.Alpha += k * (alpha - line.Alpha);
    }
    // The back is the oldest line. It goes only once it has also faded, so it does not vanish
    // abruptly.
    if (!_shown.empty() && now - _shown.back().Born > LifeMs && _shown.back().Alpha <= 0.01f) _shown.pop_back();
}

void ZqGmNoticeLines::Clear() {
    _shown.clear();
    _waiting.clear();
}

void ZqNoticeTicker::Add(const std::string& text, const std::function<float(std::string_view)>& width, float maxWidth) {
    if (text.empty() || _lines.size() >= MaxLines) return;
    // A line that grows too wide ends at its last space, which goes with it, so that no word is cut in two and
    // scrolled apart; only a word wider than the band alone is cut where it reaches the edge.
    std::string line;
    float lineWidth = 0;
    size_t space = std::string::npos;
    float widthToSpace = 0;
    const auto start = [&](std::string rest, float restWidth) {
        line = std::move(rest);
        lineWidth = restWidth;
        space = std::string::npos;
    };
    for (const std::string_view character : Characters(text)) {
        if (character == "\n") {
            AddLine(line);
            start({}, 0);
            continue;
        }
        const float w = width ? width(character) : 0;
        // With characters 10 wide and a limit of 50, "ab cdef" overflows at "e": "ab" becomes a
        // line, and "cd" carries on with a width of 50 - 30 = 20. An empty line takes any
        // character, however wide, so the loop always gets on.
        if (!line.empty() && lineWidth + w > maxWidth) {
            if (character == " ") {
                AddLine(line);
                start({}, 0);
                continue;
            }
            // A space at position 0 does not count, as breaking there would add an empty line.
            if (space != std::string::npos && space > 0) {
                AddLine(line.substr(0, space));
                start(line.substr(space + 1), lineWidth - widthToSpace);
            } else {
                AddLine(line);
                start({}, 0);
            }
        }
        line += character;
        lineWidth += w;
        if (character == " ") {
            space = line.size() - 1;
            widthToSpace = lineWidth;
        }
    }
    AddLine(line);
    Open = !_lines.empty();
}

void ZqNoticeTicker::AddLine(const std::string& text) {
    if (_lines.size() >= MaxLines) return;
    // The first line waits one step down, and each later one goes a step below the last.
    const float y = _lines.empty() ? Step : _lines.back().Y + Step;
    _lines.push_back({.Text = text, .Y = y, .Shown = 0});
}

void ZqNoticeTicker::Shift(int d) {
    if (_lines.empty()) return;
    _lines.front().Y -= static_cast<float>(d);
    // The rest are placed from the line before them, which also closes the gap that a removed line
    // left.
    for (size_t i = 1; i < _lines.size(); ++i)
        _lines[i].Y = _lines[i - 1].Y + Step;
}

void ZqNoticeTicker::Reset() {
    for (size_t i = 0; i < _lines.size(); ++i)
        _lines[i].Y = Step * static_cast<float>(i + 1);
}

void ZqNoticeTicker::Tick(int64_t now) {
    if (_lines.empty()) {
        Open = false;
        _current = None;
        return;
    }
    if (!Open) {
        // Forgets the clock, so that the time spent closed is not scrolled through on reopening.
        _last = -1;
        return;
    }
    if (_last < 0) {
        _last = now;
        return;
    }
    // The time still to be spent. The loop uses it up on scrolling and pauses in turn, so one long
    // frame can cover several steps.
    int64_t b = now - _last;
    _last = now;
    if (b < 1) return;
    // At least 1, since the progress is divided by it below.
    const int64_t scrollMs = std::max<int64_t>(1, ScrollMs());
    while (!_lines.empty() && b > 0) {
        if (_pauseFrom >= 0) {
            // `at` is the moment the simulation has reached, so only the part of the pause that
            // lies after it is taken from b.
            const int64_t at = now - b, end = _pauseFrom + PauseMs;
            const int64_t used = std::clamp<int64_t>(end - at, 0, b);
            b -= used;
            if (b <= 0) break;
            _pauseFrom = -1;
        }
        if (_current >= _lines.size()) _current = 0;
        const int64_t a = std::min(scrollMs - static_cast<int64_t>(_progress), b);
        if (a < 1) break;
        _progress += static_cast<float>(a);
        b -= a;
        // Whole pixels since the step began. Only the difference from the last value is applied,
        // so rounding does not add up: for a Step of 20 in 500 ms, 260 ms gives 10.
        const int d = static_cast<int>(Step * _progress / static_cast<float>(scrollMs));
        if (d != _moved) {
            Shift(d - _moved);
            _moved = d;
        }
        if (_progress < static_cast<float>(scrollMs)) continue;
        // The pause starts when the step ended, which may lie before `now`.
        _pauseFrom = now - b;
        _progress = 0;
        _moved = 0;
        Line& current = _lines[_current];
        // The current line stays until it is a full step above 0. The first starts at Step, so it
        // needs two steps, while the line after it needs just one more.
        if (current.Y + Step > 0) continue;
        // The next line is taken before the current one may go, and both are positions in the list.
        size_t next = _current + 1;
        if (++current.Shown >= Repeats) {
            _lines.erase(_lines.begin() + static_cast<std::ptrdiff_t>(_current));
            // The erasure moved the following line down to this index.
            --next;
        }
        if (next < _lines.size()) {
            _current = next;
        } else {
            // The round is over: the remaining lines return to their starting places, and the next
            // round begins without a pause.
            Reset();
            _current = None;
            _pauseFrom = -1;
        }
    }
    if (_lines.empty()) {
        _current = None;
        Open = false;
    }
}

void ZqNoticeTicker::Clear() {
    _lines.clear();
    _current = None;
    Open = false;
    // Progress and pause go too, so that the next text does not begin in the middle of a step.
    _last = _pauseFrom = -1;
    _progress = 0;
    _moved = 0;
}

}  // namespace zq

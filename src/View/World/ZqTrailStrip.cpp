/*
 * Keeps a short history of two blade points and turns it into a smooth, fading strip of vertices.
 * Commit adds a sample, Refresh only moves the newest one, and both go through Rebuild, which fits
 * splines and lays the points out with the newest first. Life limits how many samples are still
 * taken: it stands still while the trail is on and runs down after SetOn switches it off, which
 * shortens the strip. Draw writes the vertices and also ends a finished trail by setting Count to
 * 0.
 */
#include "View/World/ZqTrailStrip.h"

#include <algorithm>
#include <cmath>

namespace zq {

int ZqTrailStrip::WindowFrames(float frameSeconds) {
    // Frames of 0.1 s give 4 + 1 = 5 samples. Frames of 0.5 s would give 1, which is raised to 2
    // because a spline needs two ends.
    const int frames = int(std::floor(double(WindowSeconds) / std::max(double(frameSeconds), 0.0001))) + 1;
    return frames == 1 ? 2 : frames;
}

void ZqTrailStrip::SetOn(bool on, float frameSeconds) {
    if (On == on) return;
    On = on;
    Life = on ? LifeOn : WindowFrames(frameSeconds);
}

void ZqTrailStrip::Commit(Vec3 a, Vec3 b, float frameSeconds) {
    // Count is 0 at the start, after Clear, and after Draw has ended or cut the trail. The history
    // then starts over from this sample, so no ribbon reaches back to older ones.
    if (Count == 0) {
        _pa[0] = _rawA[0] = a;
        _pb[0] = _rawB[0] = b;
        Count = 1;
        _rawN = 1;
        _window = 1;
        return;
    }
    // Keeps the newest 9 samples to make room. With 10 stored, entries 1 to 9 move to 0 to 8 and
    // the new sample takes place 9.
    if (_rawN >= MaxRaw - 1) {
        std::copy(_rawA.begin() + (_rawN - (MaxRaw - 1)), _rawA.begin() + _rawN, _rawA.begin());
        std::copy(_rawB.begin() + (_rawN - (MaxRaw - 1)), _rawB.begin() + _rawN, _rawB.begin());
        _rawN = MaxRaw - 1;
    }
    _rawA[size_t(_rawN)] = a;
    _rawB[size_t(_rawN)] = b;
    ++_rawN;
    // Life caps the window, so a trail switched off with Life 5 and enough samples is rebuilt from
    // 5, 4, 3 and 2 samples. The last one leaves n at 1, and the strip keeps its shape until Draw
    // drops it. Commit expects Life above 0.
    const int n = std::min({WindowFrames(frameSeconds), _rawN, Life});
    if (!On && Life > 0) --Life;
    if (n != 1) Rebuild(n);
}

void ZqTrailStrip::Refresh(Vec3 a, Vec3 b) {
    if (Count == 0 || _rawN == 0) return;
    _rawA[size_t(_rawN - 1)] = a;
    _rawB[size_t(_rawN - 1)] = b;
    if (_window > 1 && _rawN >= _window) {
        Rebuild(_window);
    } else if (Count == 1) {
        _pa[0] = a;
        _pb[0] = b;
    }
}

void ZqTrailStrip::Clear() {
    Life = _rawN = _window = Count = 0;
    On = false;
}

// Needs n of at least 2. Each segment gets four coefficients of a cubic in t from 0 to 1. For the
// two values 0 and 1 both slopes come out as 1 and the coefficients as 0, 1, 0, 0, a straight
// line.
void ZqTrailStrip::Spline(const float* x, int n, float* coefficients) {
    // Natural cubic spline, one segment per neighbouring pair: solve the slopes by a tridiagonal sweep.
    const int s = n - 1;
    std::array<float, MaxRaw + 1> gamma{}, delta{}, d{};
    gamma[0] = 0.5f;
    for (int i = 1; i < s; ++i)
        gamma[size_t(i)] = 1 / (4 - gamma[size_t(i - 1)]);
    gamma[size_t(s)] = 1 / (2 - gamma[size_t(s - 1)]);
    delta[0] = 3 * (x[1] - x[0]) * gamma[0];
    for (int i = 1; i < s; ++i)
        delta[size_t(i)] = (3 * (x[i + 1] - x[i - 1]) - delta[size_t(i - 1)]) * gamma[size_t(i)];
    delta[size_t(s)] = (3 * (x[s] - x[s - 1]) - delta[size_t(s - 1)]) * gamma[size_t(s)];
    d[size_t(s)] = delta[size_t(s)];
    for (int i = s - 1; i >= 0; --i)
        d[size_t(i)] = delta[size_t(i)] - gamma[size_t(i)] * d[size_t(i + 1)];
    for (int i = 0; i < s; ++i) {
        float* c = coefficients + 4 * i;
        c[0] = x[i];
        c[1] = d[size_t(i)];
        c[2] = 3 * (x[i + 1] - x[i]) - 2 * d[size_t(i)] - d[size_t(i + 1)];
        c[3] = 2 * (x[i] - x[i + 1]) + d[size_t(i)] + d[size_t(i + 1)];
    }
}

void ZqTrailStrip::Rebuild(int n) {
    _window = n;
    const int s = n - 1;
    const int first = _rawN - n;
    std::array<float, MaxRaw> axis{};
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < n; ++i)
            axis[size_t(i)] = _rawA[size_t(first + i)][k];
        Spline(axis.data(), n, _ca[size_t(k)].data());
        for (int i = 0; i < n; ++i)
            axis[size_t(i)] = _rawB[size_t(first + i)][k];
        Spline(axis.data(), n, _cb[size_t(k)].data());
    }
    const auto eval = [](const std::array<Coefficients, 3>& c, int segment, float t) {
        Vec3 p;
        for (int k = 0; k < 3; ++k) {
            const float* q = c[size_t(k)].data() + 4 * segment;
            p[k] = q[0] + t * (q[1] + t * (q[2] + t * q[3]));
        }
        return p;
    };
    // Samples run from old to new but the strip from new to old, so the index counts down. With 3
    // samples there are 2 segments: the oldest point goes to 10 and the newest to 0. Count is then
    // 10, which leaves the oldest point out of the drawing.
    int index = Sub * s;
    _pa[size_t(index)] = eval(_ca, 0, 0);
    _pb[size_t(index)] = eval(_cb, 0, 0);
    for (int segment = 0; segment < s; ++segment) {
        for (int step = 1; step <= Sub; ++step) {
            --index;
            const float t = float(step) / Sub;
            _pa[size_t(index)] = eval(_ca, segment, t);
            _pb[size_t(index)] = eval(_cb, segment, t);
        }
    }
    Count = Sub * s;
}

int ZqTrailStrip::Draw(std::span<Vec3> pos, std::span<Vec4> col, std::span<Vec2> uv) {
    int written = 0;
    if (Count > 1) {
        if (glm::distance(_pa[0], _pa[1]) > TeleportUnits || glm::distance(_pb[0], _pb[1]) > TeleportUnits) {
            // The character jumped: a ribbon across the gap would be wrong.
            Count = 0;
        } else {
            const int n = Count;
            for (int j = 0; j < n; ++j) {
                const float along = float(j) / float(n);
                // Opacity falls from 1 at the blade in steps of 1/255. With 10 points, the one at
                // index 5 gets 127/255.
                const float alpha = std::floor((1 - along) * 255) / 255;
                pos[size_t(2 * j)] = _pa[size_t(j)];
                pos[size_t(2 * j + 1)] = _pb[size_t(j)];
                uv[size_t(2 * j)] = {along, 1};
                uv[size_t(2 * j + 1)] = {along, 0};
                col[size_t(2 * j)] = col[size_t(2 * j + 1)] = {1, 1, 1, alpha};
            }
            written = 2 * n;
        }
    }
    // With no samples left to come, this call was the strip's last; the next one writes nothing
    // until a new Commit.
    if (Life == 0) Count = 0;
    return written;
}

}  // namespace zq

#include "ReferencePass.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <GLES3/gl3.h>
#include <SDL.h>
#include <sys/resource.h>

#include "Budget.h"

namespace zq {
namespace {

// A run about as long as one of the frame runs that the rows divide by it, so that a busy machine stretches both
// alike: a short run finds a quiet moment far more often than a long one.
constexpr int PassesPerRun = 256;

GLuint Compile(GLenum stage, const char* text) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) throw std::runtime_error("the reference pass does not compile");
    return shader;
}

}  // namespace

DrawCost ReferencePass(Vec2i size) {
    // One triangle over the target, as the renderer's own full-screen passes draw it.
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER,
                                    "#version 300 es\n"
                                    "out vec2 uv;\n"
                                    "void main() {\n"
                                    "    uv = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0;\n"
                                    "    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);\n"
                                    "}\n"));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER,
                                    "#version 300 es\n"
                                    "precision highp float;\n"
                                    "uniform sampler2D source;\n"
                                    "in vec2 uv;\n"
                                    "out vec4 color;\n"
                                    "void main() { color = texture(source, uv); }\n"));
    glLinkProgram(program);

    // A picture with something in it, so that nothing can be skipped as uniform, in two textures that the passes
    // draw into in turn, each reading the other: a pass that covers its target opaquely with nothing reading it
    // afterwards may be dropped by a tiled renderer, which would leave only the binning of the draws measured.
    std::vector<uint32_t> pixels(size_t(size.x) * size_t(size.y));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(i * 2654435761u) | 0xff000000u;
    GLuint textures[2];
    GLuint framebuffers[2];
    glGenTextures(2, textures);
    glGenFramebuffers(2, framebuffers);
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size.x, size.y);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[i], 0);
    }

    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(glGetUniformLocation(program, "source"), 0);
    const auto passes = [&](int count) {
        for (int pass = 0; pass < count; ++pass) {
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[pass & 1]);
            glBindTexture(GL_TEXTURE_2D, textures[(pass & 1) ^ 1]);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        glFinish();
    };
    passes(2);
    const DrawCost best = BestDrawCost([&] { passes(PassesPerRun); }, 7) / PassesPerRun;

    glDeleteFramebuffers(2, framebuffers);
    glDeleteTextures(2, textures);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return best;
}

namespace {

/// Where `BestDrawCost` leaves each run it measures, while a detail is being kept.
std::vector<DrawSample>* keptRuns = nullptr;

double Ms(const timeval& time) {
    return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
}

/// The processor time that each thread of the process has had, by thread name and number.
std::map<std::string, double> ThreadTimes() {
    std::map<std::string, double> times;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream nameFile(thread.path() / "comm");
        std::ifstream schedule(thread.path() / "schedstat");
        std::string name;
        std::getline(nameFile, name);
        double ns = 0;
        schedule >> ns;
        times[name + " " + thread.path().filename().string()] = ns / 1e6;
    }
    return times;
}

}  // namespace

DrawCost BestDrawCost(const std::function<void()>& work, int runs) {
    DrawCost best{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    for (int run = 0; run < runs; ++run) {
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const double cpu = ProcessCpuMs();
        const double wall = BestWallMs(work, 1);
        const double used = ProcessCpuMs() - cpu;
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        best.WallMs = std::min(best.WallMs, wall);
        best.CpuMs = std::min(best.CpuMs, used);
        if (keptRuns) {
            keptRuns->push_back({wall, used, Ms(after.ru_stime) - Ms(before.ru_stime),
                                 after.ru_minflt - before.ru_minflt, after.ru_nivcsw - before.ru_nivcsw});
        }
    }
    return best;
}

bool DetailWanted() {
    static const bool wanted = std::getenv("ZQ_BENCH_DETAIL") != nullptr;
    return wanted;
}

void PrintDetail(const std::string& line) {
    if (DetailWanted()) std::printf("%s\n", line.c_str());
}

void DrawDetail::Add(const std::function<DrawCost()>& cost, int unit) {
    _unit = unit;
    const bool detail = DetailWanted();
    const std::map<std::string, double> before = detail ? ThreadTimes() : std::map<std::string, double>();
    keptRuns = detail ? &_samples : nullptr;
    const DrawCost measured = cost();
    keptRuns = nullptr;
    Best = {std::min(Best.WallMs, measured.WallMs), std::min(Best.CpuMs, measured.CpuMs)};
    if (!detail) return;
    for (const auto& [thread, ms] : ThreadTimes()) {
        const auto was = before.find(thread);
        _threadMs[thread.substr(0, thread.rfind(' '))] += ms - (was == before.end() ? 0 : was->second);
    }
}

void DrawDetail::Print() const {
    if (!DetailWanted()) return;
    const double unit = _unit;
    std::printf(
        "  %s: best %.2f ms a frame, %.2f ms of processor time; each run a frame (wall, processor, kernel ms, "
        "pages touched, preempted):\n   ",
        _name.c_str(), Best.WallMs, Best.CpuMs);
    for (const DrawSample& run : _samples) {
        std::printf(" %.1f/%.1f/%.1f/%.0f/%.0f", run.WallMs / unit, run.CpuMs / unit, run.SystemMs / unit,
                    double(run.Faults) / unit, double(run.Preempted) / unit);
    }
    std::printf("\n   threads' processor time, ms:");
    for (const auto& [thread, ms] : _threadMs) {
        if (ms >= 1) std::printf(" %s %.0f", thread.c_str(), ms);
    }
    std::printf("\n");
}

namespace {

/// An offscreen window with a context of its own, current while it lives; the context that was current before is
/// current again after it. So the reference can be measured beside a row whose engine is alive, and neither sees the
/// other's state.
class OwnContext {
public:
    explicit OwnContext(Vec2i size)
        : _previousWindow(SDL_GL_GetCurrentWindow()), _previousContext(SDL_GL_GetCurrentContext()) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
        // As the engine's window asks for its own.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
            SDL_GL_SetAttribute(channel, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        _window = SDL_CreateWindow("reference", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.x, size.y,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (_window) _context = SDL_GL_CreateContext(_window);
        if (!_context) {
            Close();
            throw std::runtime_error(std::string("no context for the reference pass: ") + SDL_GetError());
        }
    }
    ~OwnContext() { Close(); }
    OwnContext(const OwnContext&) = delete;
    OwnContext& operator=(const OwnContext&) = delete;

private:
    void Close() {
        if (_context) SDL_GL_DeleteContext(_context);
        if (_window) SDL_DestroyWindow(_window);
        SDL_GL_MakeCurrent(_previousWindow, _previousContext);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Window* _previousWindow;
    SDL_GLContext _previousContext;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
};

}  // namespace

double ReferenceMs(Vec2i size) {
    double measured = 0;
    // Each run in the detail, so that a swing of the figure shows what kind it is: a first run slower than the
    // others is the context's threads starting, and all runs slower on both clocks alike is the machine as a whole.
    std::vector<DrawSample> runs;
    {
        // Put back however the measuring ends: it points at the list above, which dies here.
        struct Keeping {
            std::vector<DrawSample>* Outer;
            ~Keeping() { keptRuns = Outer; }
        } const keeping{std::exchange(keptRuns, DetailWanted() ? &runs : nullptr)};
        const OwnContext context(size);
        measured = ReferencePass(size).WallMs;
    }
    if (!runs.empty()) {
        std::printf("  reference pass, each run a pass (wall, processor ms):");
        for (const DrawSample& run : runs)
            std::printf(" %.2f/%.2f", run.WallMs / PassesPerRun, run.CpuMs / PassesPerRun);
        std::printf("\n");
    }
    static bool told = false;
    if (!std::exchange(told, true)) {
        std::printf(
            "reference pass: wall time of one full-screen pass at %dx%d that fetches one texel a pixel, best of "
            "7 runs of %d passes, measured beside each row that counts in it; first %.3f ms\n",
            size.x, size.y, PassesPerRun, measured);
    }
    return measured;
}

}  // namespace zq

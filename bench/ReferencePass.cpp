#include "ReferencePass.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include <GLES3/gl3.h>

#include "Budget.h"
#include "Support/Engine/TestEngine.h"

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

DrawCost BestDrawCost(const std::function<void()>& work, int runs) {
    DrawCost best{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    for (int run = 0; run < runs; ++run) {
        const double cpu = ProcessCpuMs();
        best.WallMs = std::min(best.WallMs, BestWallMs(work, 1));
        best.CpuMs = std::min(best.CpuMs, ProcessCpuMs() - cpu);
    }
    return best;
}

double RunReferenceMs(Vec2i size) {
    static std::map<std::pair<int, int>, double> best;
    double measured = 0;
    {
        // The renderer's state stays out of it, and it stays out of the renderer's.
        OffscreenEngine context(size);
        measured = ReferencePass(size).WallMs;
    }
    const auto [at, first] = best.try_emplace({size.x, size.y}, measured);
    if (first) {
        std::printf(
            "reference pass: wall time of one full-screen pass at %dx%d that fetches one texel a pixel, best of "
            "7 runs of %d passes, %.3f ms\n",
            size.x, size.y, PassesPerRun, measured);
    }
    at->second = std::min(at->second, measured);
    return at->second;
}

}  // namespace zq

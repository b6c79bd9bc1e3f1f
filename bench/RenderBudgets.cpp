// The renderer against the least that OpenGL ES needs to draw the same objects, and the cost of a steady frame.

#include <GLES3/gl3.h>

#include "Budget.h"
#include "Engine/Physics/Triangle.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

// The engine and the hand-written loop both draw at this size, so each fills the same number of
// pixels and the ratio compares like with like.
constexpr Vec2i PictureSize{640, 360};
constexpr int Side = 20;  // objects a row and a column
// The shape is picked by index % 20 and the colour by index % 4. As 4 divides 20, a shape comes in
// one colour only: 20 pairs of mesh and shared material, each drawn 20 times. With Side also 20, a
// column holds one shape.
constexpr int Shapes = 20;
constexpr int FramesPerRun = 4;
// Both drawing functions pick from these with index % 4, so the number of colours and that 4 have
// to change together.
const Color Colors[] = {{0.8f, 0.2f, 0.2f}, {0.2f, 0.8f, 0.2f}, {0.2f, 0.2f, 0.8f}, {0.8f, 0.8f, 0.2f}};

/// A ball of 500 triangles, each shape a little different.
MeshData Ball(int shape) {
    // 25 segments by 10 rings by 2 triangles make the 500 that EngineFrameMs checks for. The
    // triangles at the poles count too, though those of shape 0 have practically no area.
    constexpr int Segments = 25;
    constexpr int Rings = 10;
    MeshData data;
    // Both loops run one past their count: 11 rows of 26 points, 286 in all. The last point of a
    // row lies on its first, which lets the index sums below go without wrapping round.
    for (int ring = 0; ring <= Rings; ++ring) {
        const float polar = Pi * float(ring) / Rings;
        for (int segment = 0; segment <= Segments; ++segment) {
            const float around = 2 * Pi * float(segment) / Segments;
            // Three bulges run round the ball, growing with the shape. Shape 19 varies between
            // 0.324 and 0.476, still under half the spacing of 1 in PlaceOf, so neighbours do not
            // touch.
            const float radius = 0.4f + 0.004f * float(shape) * std::sin(3 * around);
            data.Positions.push_back(
                radius * Vec3(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)));
        }
    }
    std::vector<uint32_t> indices;
    const auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
        // The ball lies round the origin, so the sum of the corners points outwards and the sign
        // of the product tells which way the triangle faces. Swapping two corners turns it round.
        const Triangle triangle{data.Positions[a], data.Positions[b], data.Positions[c]};
        // Front faces run clockwise seen from outside.
        if (glm::dot(triangle.Facing(), triangle.A + triangle.B + triangle.C) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    };
    for (uint32_t ring = 0; ring < Rings; ++ring) {
        for (uint32_t segment = 0; segment < Segments; ++segment) {
            // A row is 26 points long. Ring 2, segment 3 gives corner 55, with 56 beside it and 81
            // and 82 in the next row: the triangles 55, 56, 81 and 56, 82, 81.
            const uint32_t corner = ring * (Segments + 1) + segment;
            add(corner, corner + 1, corner + Segments + 1);
            add(corner + 1, corner + Segments + 2, corner + Segments + 1);
        }
    }
    data.Submeshes = {std::move(indices)};
    data.ComputeNormals();
    return data;
}

// A grid centred on the view axis, 30 in front of the eye. Index 0 stands at (-9.5, -9.5), index
// 45, in column 5 and row 2, at (-4.5, -7.5), and index 399 at (9.5, 9.5).
Vec3 PlaceOf(int index) {
    return {float(index % Side) - Side / 2.0f + 0.5f, float(index / Side) - Side / 2.0f + 0.5f, 30};
}

// Shared by the engine's camera and the hand-written view. Shadows and HDR are off because the
// hand-written loop has neither; with them the engine would be charged for work that its reference
// does not do.
const CameraSettings Eye = [] {
    CameraSettings settings;
    settings.Background = Color::Black;
    settings.RenderShadows = false;
    settings.AllowHdr = false;
    return settings;
}();

/// With `ownMaterials`, no two objects share a material, so that none can be drawn together.
double EngineFrameMs(bool ownMaterials) {
    OffscreenEngine engine(PictureSize);
    const Handle<Camera> camera = engine.GetScene().Create("Camera")->Add<Camera>();
    // Assigns only the settings part of the camera and leaves the rest of the component as Add
    // made it.
    static_cast<CameraSettings&>(*camera) = Eye;
    std::vector<MeshPtr> meshes;
    for (int shape = 0; shape < Shapes; ++shape) {
        meshes.push_back(Mesh::Create("ball", Ball(shape)));
    }
    std::vector<MaterialPtr> materials;
    for (const Color color : Colors) {
        materials.push_back(UnlitMaterial(color));
    }
    for (int index = 0; index < Side * Side; ++index) {
        const MaterialPtr& shared = materials[size_t(index % 4)];
        engine.AddMesh(meshes[size_t(index % Shapes)], ownMaterials ? shared->Clone() : shared,
                       {.Position = PlaceOf(index)});
    }
    // Work done on first use falls into these frames, before the clock starts. The hand-written
    // loop gets three as well.
    engine.Frames(3);
    const double best = BestWallMs([&] {
        engine.Frames(FramesPerRun);
        // OpenGL may queue commands and return at once. Without this wait the clock could stop
        // before the drawing is done.
        glFinish();
    });
    // A frame that lost objects would look fast, so the figure counts only if 400 times 500
    // triangles were drawn and, with materials of their own, in at least 400 calls.
    const RenderStats& stats = engine.GetGraphics().Stats();
    if (stats.Triangles != Side * Side * 500) throw std::runtime_error("not all was drawn");
    if (ownMaterials && stats.DrawCalls < Side * Side) throw std::runtime_error("objects were drawn together");
    return best / FramesPerRun;
}

GLuint Compile(GLenum stage, const char* text) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

/// Draws the same objects into a picture of its own, which it copies to the screen, as the renderer does.
double HandWrittenFrameMs() {
    // An engine only for its graphics context; it runs no frame while this draws.
    OffscreenEngine context(PictureSize);
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER,
                                    "#version 300 es\n"
                                    "layout(location = 0) in vec3 position;\n"
                                    "uniform mat4 toClip;\n"
                                    "void main() { gl_Position = toClip * vec4(position, 1); }\n"));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER,
                                    "#version 300 es\n"
                                    "precision mediump float;\n"
                                    "uniform vec4 color;\n"
                                    "out vec4 result;\n"
                                    "void main() { result = color; }\n"));
    glLinkProgram(program);
    const GLint toClip = glGetUniformLocation(program, "toClip");
    const GLint color = glGetUniformLocation(program, "color");

    // The vertex array remembers the attribute layout and the index buffer, so a frame needs to
    // bind nothing else to draw a shape.
    struct Drawable {
        GLuint VertexArray;
        GLsizei Count;
    };
    std::vector<Drawable> shapes;
    for (int shape = 0; shape < Shapes; ++shape) {
        const MeshData data = Ball(shape);
        GLuint vertexArray = 0;
        GLuint buffers[2];
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(2, buffers);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.Positions.size() * sizeof(Vec3)), data.Positions.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        // Sixteen bits are enough for the 286 points of a ball. A finer ball of more than 65,536
        // points would need wider indices here and in glDrawElements.
        std::vector<uint16_t> indices(data.Submeshes[0].begin(), data.Submeshes[0].end());
        // This binding is stored in the bound vertex array, so it has to come after
        // glBindVertexArray.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        shapes.push_back({vertexArray, GLsizei(indices.size())});
    }

    // The framebuffer, then its colour and its depth buffer.
    GLuint target[3];
    glGenFramebuffers(1, &target[0]);
    glGenRenderbuffers(2, &target[1]);
    glBindRenderbuffer(GL_RENDERBUFFER, target[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, PictureSize.x, PictureSize.y);
    glBindRenderbuffer(GL_RENDERBUFFER, target[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, PictureSize.x, PictureSize.y);
    glBindFramebuffer(GL_FRAMEBUFFER, target[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target[2]);

    const CameraView view = CameraView::Of(Eye, Vec3(0), NoRotation, float(PictureSize.x) / float(PictureSize.y));
    const auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, target[0]);
        glViewport(0, 0, PictureSize.x, PictureSize.y);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        // Matches the winding that Ball makes. OpenGL's default is counter-clockwise, under which
        // culling would drop the outsides of the balls.
        glFrontFace(GL_CW);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        for (int index = 0; index < Side * Side; ++index) {
            const Mat4 matrix = view.WorldToClip() * Trs(PlaceOf(index), NoRotation, Vec3(1));
            glUniformMatrix4fv(toClip, 1, GL_FALSE, &matrix[0][0]);
            glUniform4fv(color, 1, &Colors[index % 4].ToLinear()[0]);
            const Drawable& shape = shapes[size_t(index % Shapes)];
            glBindVertexArray(shape.VertexArray);
            glDrawElements(GL_TRIANGLES, shape.Count, GL_UNSIGNED_SHORT, nullptr);
        }
        // The copy leaves the screen bound for drawing, which is why each frame begins by binding
        // its own target again.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, PictureSize.x, PictureSize.y, 0, 0, PictureSize.x, PictureSize.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    };
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    // Finishes the warm-up, so that none of it is still queued when the first measured run starts.
    glFinish();
    return BestWallMs([&] {
               for (int i = 0; i < FramesPerRun; ++i) {
                   frame();
               }
               glFinish();
           }) /
           FramesPerRun;
}

ZQ_BUDGET("engine: draw") {
    // Measured once, so that both rows are held against the same figure.
    const double reference = HandWrittenFrameMs();
    report.AtMostTimes("engine: a frame of 400 objects, 200,000 triangles", EngineFrameMs(false), reference, 1.2, "ms");
    report.AtMostTimes("engine: the same, each object with a material of its own", EngineFrameMs(true), reference, 1.2,
                       "ms");
}

}  // namespace
}  // namespace zq

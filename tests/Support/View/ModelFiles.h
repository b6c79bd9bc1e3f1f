/*
 * Builds small binary glTF (GLB) files in memory. The static makers each start a fresh writer,
 * append vertex, key or picture bytes to one shared buffer, and describe them in two JSON lists of
 * views and accessors. The rest of the JSON refers to those entries by position, so the order of
 * the append calls decides the indices. Pack comes last, as it writes the final buffer length and
 * joins the JSON and the buffer into one file.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Json.h"
#include "Base/Text.h"

// Small binary models for the tests of the asset pipeline and the map: grids of ground and boxes.
namespace zq {

/// One primitive: a grid of (n + 1)² points over a square of server x and z, at heights from a function.
struct GroundPiece {
    // Becomes the name of the glTF material made for this piece.
    std::string Material;
    // The corner with the lowest server x and z; the square grows from here by Size.
    float MinX = 0;
    float MinZ = 0;
    float Size = 512;
    // Cells along a side, at least 1 because Ground divides by it. The default 8 gives 81 points
    // and 128 triangles.
    int Steps = 8;
    /// Server height at a server (x, z).
    std::function<float(float, float)> Height;
};

/// A picture kept inside a model, under its own name.
struct ModelPicture {
    std::string Name;
    // Already encoded; the bytes go into the model unchanged and are declared as image/png.
    Bytes Png;
};

/// Writes models in the converter's axes: glTF x is server x and glTF z is minus server z.
class ModelFileWriter {
public:
    /// A model of one node whose mesh has one primitive per piece, each with its own material; with a picture, every
    /// material shows it.
    static Bytes Ground(const std::vector<GroundPiece>& pieces,
                        const std::string& extras = R"({"normals_fixed": true})",
                        const std::optional<ModelPicture>& picture = std::nullopt) {
        ModelFileWriter out;
        Json primitives = Json::Array();
        Json materials = Json::Array();
        for (const GroundPiece& piece : pieces) {
            std::vector<float> positions;
            std::vector<float> normals;
            std::vector<float> uvs;
            std::vector<uint32_t> indices;
            const int n = piece.Steps;
            for (int row = 0; row <= n; ++row) {
                for (int column = 0; column <= n; ++column) {
                    const float x = piece.MinX + piece.Size * float(column) / float(n);
                    const float z = piece.MinZ + piece.Size * float(row) / float(n);
                    // Height is asked with the server's z; the sign changes only in the stored
                    // position.
                    positions.insert(positions.end(), {x, piece.Height(x, z), -z});
                    // Normals point straight up whatever the slope of Height.
                    normals.insert(normals.end(), {0, 1, 0});
                    uvs.insert(uvs.end(), {float(column) / float(n), float(row) / float(n)});
                }
            }
            for (int row = 0; row < n; ++row) {
                for (int column = 0; column < n; ++column) {
                    // Points are numbered row by row, n + 1 to a row. With n = 2, the cell at row
                    // 1, column 0 has a = 3, b = 4, c = 6, d = 7.
                    const uint32_t a = uint32_t(row * (n + 1) + column);
                    const uint32_t b = a + 1;
                    const uint32_t c = a + uint32_t(n + 1);
                    const uint32_t d = c + 1;
                    // Counter-clockwise seen from above in glTF's right-handed axes.
                    indices.insert(indices.end(), {a, b, c, b, d, c});
                }
            }
            // A piece adds five accessors, so the second piece starts at 5. The offsets first + 1
            // to first + 4 below rely on the order of these five calls.
            const size_t first = out._accessors.Size();
            // glTF requires min and max on POSITION accessors, hence the bounds.
            out.Accessor("VEC3", positions, 5126, true);
            out.Accessor("VEC3", normals, 5126);
            out.Accessor("VEC2", uvs, 5126);
            out.Accessor("VEC2", uvs, 5126);
            out.Accessor("SCALAR", indices, 5125);
            // The material index is the list's size before this piece's material is added below,
            // so piece and material numbers agree.
            primitives.Add(Json::Object({{"attributes", Json::Object({{"POSITION", first},
                                                                      {"NORMAL", first + 1},
                                                                      {"TEXCOORD_0", first + 2},
                                                                      {"TEXCOORD_1", first + 3}})},
                                         {"indices", first + 4},
                                         {"material", materials.Size()}}));
            Json material = Json::Object({{"name", piece.Material}});
            if (picture) {
                material.Set("pbrMetallicRoughness",
                             Json::Object({{"baseColorTexture", Json::Object({{"index", 0}})}}));
            }
            materials.Add(material);
        }
        // These are the inner members of the root object, without its braces. The extras text is
        // pasted in as it is and must be valid JSON.
        std::string members = R"("scenes": [{"nodes": [0]}], "scene": 0, "nodes": [{"name": "ground", "mesh": 0}],)"
                              R"("extras": )" +
                              extras + R"(, "meshes": [{"primitives": )" + MiniJson::Write(primitives) +
                              R"(}], "materials": )" + MiniJson::Write(materials);
        if (picture) {
            // The picture needs a view but no accessor. It has to be appended before the image
            // entry is written, which refers to the last view.
            out.View(picture->Png);
            members +=
                R"(, "textures": [{"source": 0}], "images": [)" +
                MiniJson::Write(Json::Object(
                    {{"name", picture->Name}, {"bufferView", out._views.Size() - 1}, {"mimeType", "image/png"}})) +
                "]";
        }
        return out.Pack(members);
    }

    /// A box of the given server size standing on its origin, of one material, which may show a picture.
    static Bytes Box(float width, float height, const std::string& material = "stone",
                     const std::optional<ModelPicture>& picture = std::nullopt) {
        // A single cell at constant height: one flat square of two triangles, centred on the
        // origin in x and z. A width of 1 spans -0.5 to 0.5.
        return Ground({{.Material = material,
                        .MinX = -width / 2,
                        .MinZ = -width / 2,
                        .Size = width,
                        .Steps = 1,
                        .Height = [height](float, float) { return height; }}},
                      "{}", picture);
    }

    /// A bare node that a clip of that name and length moves up and down.
    static Bytes Clip(const std::string& name, float seconds) {
        ModelFileWriter out;
        // Accessor 0 holds the key times and accessor 1 the translations, as the sampler's input
        // and output expect. The two keys take the node from y = 0 at the start to y = 1 at the
        // given second.
        out.Accessor("SCALAR", std::vector<float>{0, seconds}, 5126, true);
        out.Accessor("VEC3", std::vector<float>{0, 0, 0, 0, 1, 0}, 5126);
        return out.Pack(
            R"("scenes": [{"nodes": [0]}], "scene": 0, "nodes": [{"name": "hip"}], "animations": [{"name": ")" + name +
            R"(", "samplers": [{"input": 0, "output": 1}],
                            "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]}])");
    }

    /// A bare node with several clips of one length, each moving it up and down.
    static Bytes Clips(const std::vector<std::string>& names, float seconds) {
        // The keys are stored once: the samplers of all clips point to accessors 0 and 1, so the
        // clips differ in name alone.
        ModelFileWriter out;
        out.Accessor("SCALAR", std::vector<float>{0, seconds}, 5126, true);
        out.Accessor("VEC3", std::vector<float>{0, 0, 0, 0, 1, 0}, 5126);
        std::string animations;
        for (const std::string& name : names) {
            // Names are pasted in without escaping, so they must not contain quotes or
            // backslashes.
            animations += (animations.empty() ? "" : ",") + std::string(R"({"name": ")") + name +
                          R"(", "samplers": [{"input": 0, "output": 1}],
                              "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]})";
        }
        return out.Pack(R"("scenes": [{"nodes": [0]}], "scene": 0, "nodes": [{"name": "hip"}], "animations": [)" +
                        animations + "]");
    }

private:
    void View(const Bytes& bytes) {
        const size_t offset = _data.Size();
        _data.Append(bytes);
        _views.Add(Json::Object({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", _data.Size() - offset}}));
        // Padding comes after the length is recorded, so it is not part of the view. Ten bytes get
        // two more; the outer % 4 keeps twelve from getting four.
        _data.Fill((4 - _data.Size() % 4) % 4);
    }

    // Appends the numbers, a view over them and an accessor on that view. The component type must
    // match T: the calls here pair 5126 with float and 5125 with uint32_t.
    template <class T>
    void Accessor(const std::string& type, const std::vector<T>& values, int componentType, bool bounds = false) {
        // Takes the digit at the end of the type, so VEC3 is 3 wide. This holds for SCALAR and the
        // VEC types, not for matrices.
        const size_t width = type == "SCALAR" ? 1 : size_t(type.back() - '0');
        const size_t offset = _data.Size();
        for (const T value : values)
            _data.Write(value);
        _views.Add(Json::Object({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", _data.Size() - offset}}));
        _data.Fill((4 - _data.Size() % 4) % 4);
        // The count is in whole elements: 243 floats of type VEC3 make 81.
        Json accessor = Json::Object({{"bufferView", _views.Size() - 1},
                                      {"componentType", componentType},
                                      {"type", type},
                                      {"count", values.size() / width}});
        if (bounds) {
            Json low = Json::Array();
            Json high = Json::Array();
            for (size_t axis = 0; axis < width; ++axis) {
                float lo = 1e30f;
                float hi = -1e30f;
                // Steps through one component of the interleaved values: for y of a VEC3, the
                // indices 1, 4, 7 and so on.
                for (size_t i = axis; i < values.size(); i += width) {
                    lo = std::min(lo, float(values[i]));
                    hi = std::max(hi, float(values[i]));
                }
                low.Add(lo);
                high.Add(hi);
            }
            accessor.Set("min", low);
            accessor.Set("max", high);
        }
        _accessors.Add(accessor);
    }

    // Lays out the GLB: a 12-byte header, then the JSON chunk and the binary chunk, each behind 8
    // bytes of length and type.
    Bytes Pack(const std::string& members) const {
        Json root = MiniJson::Parse("{" + members + "}");
        root.Set("asset", Json::Object({{"version", "2.0"}}));
        root.Set("buffers", Json::Array({Json::Object({{"byteLength", _data.Size()}})}));
        root.Set("bufferViews", _views);
        root.Set("accessors", _accessors);
        std::string description = MiniJson::Write(root);
        // GLB chunks must end on 4-byte boundaries; blanks keep the JSON valid. The binary data
        // was already padded as it was appended.
        description.append((4 - description.size() % 4) % 4, ' ');
        ByteWriter out;
        // 28 is the header plus both chunk headers, so 400 bytes of JSON and 96 of data declare a
        // total of 524.
        out.FixedText("glTF", 4).U32(2).U32(uint32_t(28 + description.size() + _data.Size()));
        out.U32(uint32_t(description.size())).FixedText("JSON", 4).Append(AsBytes(description));
        // The width of 4 fills the three letters up with the zero byte that the chunk type needs.
        out.U32(uint32_t(_data.Size())).FixedText("BIN", 4).Append(_data.View());
        return out.Take();
    }

    // Its size is a multiple of 4 between calls, so the next view starts aligned.
    ByteWriter _data;
    // An entry's position is the number that accessors and images use as bufferView.
    Json _views = Json::Array();
    Json _accessors = Json::Array();
};

}  // namespace zq

/*
 * Builds binary glTF models in memory: calls to Accessor and View append numbers to one buffer and
 * note their places as JSON, and Build joins that JSON with a test's own members and packs both
 * into one file. The members refer to accessors by number, so the order of the calls in a Data
 * method and the numbers in its Members text have to change together. The levelled triangle reuses
 * the data and text of the skinned one and adds to them.
 */
#pragma once

#include <string>
#include <vector>

#include "Base/Json.h"
#include "Base/Text.h"

namespace zq {

/// Writes small binary models for tests. Accessors and views are numbered in the order of adding.
class GlbBuilder {
public:
    static constexpr int UnsignedByte = 5121;
    static constexpr int UnsignedShort = 5123;
    static constexpr int Float = 5126;

    // Appends the values to the shared buffer and records where they lie. T sets the bytes written
    // for each value, so a braced list needs its T named when it is not float.
    template <class T>
    GlbBuilder& View(const std::vector<T>& values) {
        const size_t offset = _data.Size();
        for (const T value : values) {
            _data.Write(value);
        }
        _views.Add(Json::Object({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", _data.Size() - offset}}));
        // Pads to four bytes so that the next view starts aligned. It comes after the length is
        // recorded, so the padding is not part of the view: three shorts give a byteLength of 6
        // and two bytes of filling.
        _data.Fill((4 - _data.Size() % 4) % 4);
        return *this;
    }

    // Describes the values and then stores them as a view of their own. T and componentType must
    // agree, as nothing here compares them.
    template <class T = float>
    GlbBuilder& Accessor(std::string type, const std::vector<T>& values, int componentType = Float) {
        // For the vector types the last character is the width: VEC3 gives 3, so nine values make
        // a count of 3.
        const size_t width = type == "SCALAR" ? 1 : type == "MAT4" ? 16 : static_cast<size_t>(type.back() - '0');
        // The number of views before View adds one is the index the new view will get, so this has
        // to come first.
        _accessors.Add(Json::Object({{"bufferView", _views.Size()},
                                     {"componentType", componentType},
                                     {"type", type},
                                     {"count", values.size() / width}}));
        return View(values);
    }

    /// The whole description: `members` and the buffer, views and accessors, as compact text.
    std::string Describe(const std::string& members) const {
        // The members come without outer braces, which are added here. The builder is left
        // unchanged, so it can be described again.
        Json root = MiniJson::Parse("{" + members + "}");
        root.Set("asset", Json::Object({{"version", "2.0"}}));
        root.Set("buffers", Json::Array({Json::Object({{"byteLength", _data.Size()}})}));
        root.Set("bufferViews", _views);
        root.Set("accessors", _accessors);
        return MiniJson::Write(root);
    }

    // Takes the description as text and does not check it, so a test can pack one that it has
    // altered.
    Bytes Pack(std::string description) const {
        // Chunks must end on four bytes, and JSON is filled with spaces: 101 characters get 3
        // more. The binary data needs nothing here, since View pads it.
        description.append((4 - description.size() % 4) % 4, ' ');
        ByteWriter out;
        // The 28 bytes are the file header of 12 and two chunk headers of 8 each. The length
        // covers the whole file.
        out.FixedText("glTF", 4).U32(2).U32(static_cast<uint32_t>(28 + description.size() + _data.Size()));
        out.U32(static_cast<uint32_t>(description.size())).FixedText("JSON", 4).Append(AsBytes(description));
        out.U32(static_cast<uint32_t>(_data.Size())).FixedText("BIN", 4).Append(_data.View());
        return out.Take();
    }

    Bytes Build(const std::string& members) const { return Pack(Describe(members)); }

private:
    ByteWriter _data;
    Json _views = Json::Array();
    Json _accessors = Json::Array();
};

/// A triangle bent by two joints, and a clip "wave" that moves and turns the second.
struct SkinnedTriangle {
    // The numbers point into Data: accessors 0 to 3 are the vertex attributes, 4 the indices, 5
    // the joint matrices, 6 the key times, and 7 and 8 the moves and turns.
    static constexpr const char* Members = R"(
        "scenes": [{"nodes": [0, 2]}],
        "nodes": [{"name": "hip", "children": [1], "translation": [1, 2, 3], "rotation": [0.5, 0.5, 0.5, 0.5]},
                  {"name": "arm", "extras": {"mark": 7}}, {"name": "body", "mesh": 0, "skin": 0}],
        "skins": [{"joints": [0, 1], "inverseBindMatrices": 5}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1, "JOINTS_0": 2, "WEIGHTS_0": 3},
                                    "indices": 4}]}],
        "animations": [{"name": "wave", "samplers": [{"input": 6, "output": 7}, {"input": 6, "output": 8}],
                        "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}},
                                     {"sampler": 1, "target": {"node": 1, "path": "rotation"}}]}])";

    static GlbBuilder Data() {
        GlbBuilder glb;
        glb.Accessor("VEC3", {0, 0, 0, 1, 0, 0, 0, 1, 0});
        glb.Accessor("VEC2", {0, 0, 1, 0, 0, 0.25f});
        // The first vertex names joint 9, which does not exist, but with weight 0, so a reader
        // must not trip over it.
        glb.Accessor<uint8_t>("VEC4", {0, 9, 9, 9, 1, 0, 0, 0, 0, 1, 0, 0}, GlbBuilder::UnsignedByte);
        // The third vertex has weights 1 and 3, which do not add up to one; scaled to do so they
        // are 0.25 and 0.75.
        glb.Accessor("VEC4", {1, 0, 0, 0, 1, 0, 0, 0, 1, 3, 0, 0});
        glb.Accessor<uint16_t>("SCALAR", {0, 1, 2}, GlbBuilder::UnsignedShort);
        // Matrices are stored column by column. The first is the identity; the second is a quarter
        // turn about z with the offset 4, 5, 6 in its last column.
        glb.Accessor("MAT4", {1, 0, 0, 0, 0,  1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,  //
                              0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1});
        glb.Accessor("SCALAR", {0, 2});
        glb.Accessor("VEC3", {0, 0, 0, 4, 6, 0});
        // Quaternions with w last: no turn, then a turn about y, of unit length since 0.36 + 0.64
        // is 1.
        glb.Accessor("VEC4", {0, 0, 0, 1, 0, 0.6f, 0, 0.8f});
        return glb;
    }
};

/// The skinned triangle with a coarser form, which no node draws: the same triangle twice as large.
struct LevelledTriangle {
    // Cuts the text from the meshes key up to the animations key and puts two meshes in its place,
    // so the skinned triangle's members must keep these keys in that order. The levels are pasted
    // in as they are, which lets a test pass other ones.
    static std::string Members(std::string levels = R"({"height": 2, "shares": [0.3, 0.1], "meshes": [1]})") {
        const auto primitives = [](int positions) {
            return R"([{"attributes": {"POSITION": )" + std::to_string(positions) +
                   R"(, "TEXCOORD_0": 1, "JOINTS_0": 2, "WEIGHTS_0": 3}, "indices": 4}])";
        };
        std::string members = SkinnedTriangle::Members;
        const size_t from = members.find(R"("meshes")");
        const size_t to = members.find(R"("animations")");
        return members.replace(from, to - from,
                               R"("meshes": [{"primitives": )" + primitives(0) + R"(, "extras": {"zq_levels": )" +
                                   levels + "}}, " + R"({"primitives": )" + primitives(9) + "}], ");
    }

    static GlbBuilder Data() {
        GlbBuilder glb = SkinnedTriangle::Data();
        // The tenth accessor, number 9, which the second mesh uses for its positions. Its other
        // attributes and its indices are those of the first.
        glb.Accessor("VEC3", {0, 0, 0, 2, 0, 0, 0, 2, 0});
        return glb;
    }
};

}  // namespace zq

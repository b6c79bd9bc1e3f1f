/*
 * Turns glTF accessors into vectors of numbers, indices, vectors or matrices. ReadAccessor checks
 * the declared type, fills zeroed elements from the buffer view and then lays the sparse changes
 * over them. Both steps describe their bytes with RunOf and decode them through ReadRun, which
 * picks the stored type, and ReadRunOf, which checks the bounds and steps from element to element.
 * Malformed input ends in Refuse.
 */
#include "Engine/Gltf/GltfAccessor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <type_traits>

#include "Engine/Gltf/GltfJson.h"

namespace zq::gltf {
namespace {

// The values are glTF's own componentType numbers, so RunOf can cast what the file says; a number
// without a name here is caught in ReadRun.
enum class Component : size_t { I8 = 5120, U8 = 5121, I16 = 5122, U16 = 5123, U32 = 5125, F32 = 5126 };

// Covers float and uint32_t, which glTF both calls scalars; the other types have their own
// specialisation.
template <class T>
constexpr std::string_view TypeName = "SCALAR";
template <>
constexpr std::string_view TypeName<Vec2> = "VEC2";
template <>
constexpr std::string_view TypeName<Vec3> = "VEC3";
template <>
constexpr std::string_view TypeName<Vec4> = "VEC4";
template <>
constexpr std::string_view TypeName<Mat4> = "MAT4";

/// A run of elements in a buffer view.
struct Run {
    ByteView Bytes;
    /// 0 when they are packed.
    size_t Stride = 0;
    Component Kind = Component::F32;
    bool Normalized = false;
};

template <class Stored>
float ToFloat(Stored stored, bool normalized) {
    const auto value = static_cast<float>(stored);
    if constexpr (std::is_floating_point_v<Stored>) {
        if (!std::isfinite(value)) Refuse("an accessor holds a number that is not finite");
        return value;
    } else {
        // A signed type reaches one further below zero than above: as int8_t, 127 gives 1, but
        // -128 gives about -1.008 and is raised to -1.
        return normalized ? std::max(value / static_cast<float>(std::numeric_limits<Stored>::max()), -1.0f) : value;
    }
}

template <class Stored, class T>
void ReadElement(ByteReader& in, bool normalized, T& element) {
    if constexpr (std::is_same_v<T, float>) {
        element = ToFloat(in.Read<Stored>(), normalized);
    } else if constexpr (!std::is_same_v<T, uint32_t>) {
        // Recurses until a single float is left. A Mat4 goes through twice, first by column and
        // then by the column's four numbers.
        for (int part = 0; part < T::length(); ++part) {
            ReadElement<Stored>(in, normalized, element[part]);
        }
    } else if constexpr (std::is_unsigned_v<Stored>) {
        // Indices are taken as stored, and `normalized` has no effect on them. Signed and
        // floating-point storage falls to the refusal below.
        element = in.Read<Stored>();
    } else {
        Refuse("indices must be unsigned integers");
    }
}

template <class Stored, class T>
void ReadRunOf(const Run& run, std::span<T> elements) {
    // Every part of `T` is four bytes wide, so the first division counts its components: a Vec3
    // stored as uint16_t takes 3 * 2 = 6 bytes.
    constexpr size_t ElementSize = sizeof(T) / sizeof(float) * sizeof(Stored);
    const size_t stride = run.Stride != 0 ? run.Stride : ElementSize;
    if (stride < ElementSize) Refuse("a buffer view's stride is shorter than its elements");
    // The last element needs its own bytes but not a full stride: three elements of 12 bytes at
    // stride 16 need 2 * 16 + 12 = 44. The emptiness test keeps `size() - 1` from wrapping, and
    // the loop below relies on this check, since `subspan` makes none.
    if (!elements.empty() && (elements.size() - 1) * uint64_t{stride} + ElementSize > run.Bytes.size()) {
        Refuse("an accessor runs past its buffer view");
    }
    for (size_t index = 0; index < elements.size(); ++index) {
        ByteReader in(run.Bytes.subspan(index * stride, ElementSize));
        ReadElement<Stored>(in, run.Normalized, elements[index]);
    }
}

template <class T>
void ReadRun(const Run& run, std::span<T> elements) {
    switch (run.Kind) {
        case Component::I8: return ReadRunOf<int8_t>(run, elements);
        case Component::U8: return ReadRunOf<uint8_t>(run, elements);
        case Component::I16: return ReadRunOf<int16_t>(run, elements);
        case Component::U16: return ReadRunOf<uint16_t>(run, elements);
        case Component::U32: return ReadRunOf<uint32_t>(run, elements);
        case Component::F32: return ReadRunOf<float>(run, elements);
    }
    Refuse("component type {0} does not exist", ToUnderlying(run.Kind));
}

/// The run that `place` points at, holding components as `format` describes them.
Run RunOf(const ModelFile& file, const Json& place, const Json& format) {
    const Json& view = Entry(file.Root(), "bufferViews", place["bufferView"]);
    const ByteView bytes = file.View(view);
    const size_t offset = CountOr(place, "byteOffset", 0);
    // An offset exactly at the end passes and gives an empty run, which ReadRunOf accepts only for
    // zero elements.
    if (offset > bytes.size()) Refuse("an accessor begins past its buffer view");
    return {.Bytes = bytes.subspan(offset),
            .Stride = CountOr(view, "byteStride", 0),
            .Kind = static_cast<Component>(Count(format["componentType"], "componentType")),
            .Normalized = format.Bool("normalized")};
}

template <class T>
void ApplySparse(const ModelFile& file, const Json& accessor, std::vector<T>& elements) {
    const Json& sparse = accessor["sparse"];
    const size_t count = Count(sparse["count"], "a sparse accessor's count");
    // Checked before the two vectors below are allocated, so a sparse part cannot ask for more
    // entries than the accessor has elements.
    if (count > elements.size()) Refuse("a sparse accessor has more changes than elements");

    std::vector<uint32_t> places(count);
    std::vector<T> values(count);
    ReadRun(RunOf(file, sparse["indices"], sparse["indices"]), std::span(places));
    // The entry for the values only says where they lie; their component type and normalisation
    // are the accessor's. The indices carry their own type.
    ReadRun(RunOf(file, sparse["values"], accessor), std::span(values));
    for (size_t change = 0; change < count; ++change) {
        if (places[change] >= elements.size()) Refuse("a sparse accessor changes an element that it lacks");
        // If a place is listed twice, the later change wins.
        elements[places[change]] = values[change];
    }
}

}  // namespace

template <class T>
std::vector<T> ReadAccessor(ModelFile& file, const Json& index) {
    const Json& accessor = Entry(file.Root(), "accessors", index);
    if (accessor.Str("type") != TypeName<T>) Refuse("accessor {0} is not of type {1}", index.ToStr(), TypeName<T>);
    const size_t count = Count(accessor["count"], "an accessor's count");
    // Accounts for the bytes before the vector takes them.
    file.Spend(Saturate<size_t>(uint64_t{count} * sizeof(T)));

    // Elements that neither a buffer view nor a sparse part supplies stay zero, as glTF demands;
    // for Mat4 that is the zero matrix, not the identity.
    std::vector<T> elements(count, T(0));
    if (accessor.Has("bufferView")) ReadRun(RunOf(file, accessor, accessor), std::span(elements));
    if (accessor.Has("sparse")) ApplySparse(file, accessor, elements);
    return elements;
}

// The template's body is visible only in this source, so each type that others read needs an
// instantiation here. A new one also needs its TypeName, or it passes for a scalar.
template std::vector<float> ReadAccessor(ModelFile&, const Json&);
template std::vector<uint32_t> ReadAccessor(ModelFile&, const Json&);
template std::vector<Vec2> ReadAccessor(ModelFile&, const Json&);
template std::vector<Vec3> ReadAccessor(ModelFile&, const Json&);
template std::vector<Vec4> ReadAccessor(ModelFile&, const Json&);
template std::vector<Mat4> ReadAccessor(ModelFile&, const Json&);

}  // namespace zq::gltf

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Base/Task.h"
#include "Engine/Core/Math.h"
#include "Engine/Render/Material.h"
#include "Platform/Files.h"

/// The library materials of the modern look: which classic map texture takes which library material (albedo,
/// normal and ORM maps) and how its colours are matched, each texture's surface category and the strength of the
/// detail noise it gets, the library textures (read ahead while chunks are prepared, or on demand) and the shared
/// detail-noise texture. Read once and kept for the process; main thread.
namespace zq::ZqMaterialLib {

struct Entry {
    std::optional<std::string> Category;
    std::optional<std::string> Material;
    float UvScale = 1;
    float SizeM = 2;
    bool World = false;
    Vec3 XScale{1};
    Vec3 XOffset{0};
    std::optional<Path> Albedo;
    std::optional<Path> Normal;
    std::optional<Path> Orm;
};

inline int Preloaded = 0;

/// The mapping's entry of a texture key ("Map/" + folder + "/" + texture), letter case aside.
const Entry* Find(std::string_view texKey);
int Entries();
const std::string& LoadedFrom();

std::optional<std::string> Category(std::string_view texKey);
/// From the classes file alone.
std::optional<std::string> Category0(std::string_view texKey);
float DetailOf(const std::optional<std::string>& category);

Task<> PreloadFor(std::string texKey);
bool Apply(Material& m, std::string_view texKey);
TexturePtr Load(const std::optional<Path>& path, bool linear);
const TexturePtr& DetailTex();

/// Reads the tables again at the next use; for tests and a change of content.
void Reset();

}  // namespace zq::ZqMaterialLib

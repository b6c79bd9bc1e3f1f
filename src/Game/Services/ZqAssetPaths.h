#pragma once

#include <string_view>

#include "Platform/Files.h"

/// The two roots of the content: the converted assets and the client data (sounds, fonts, cursors, walls).
/// They are chosen once at start-up; an empty path is none.
namespace zq::ZqAssetPaths {

constexpr std::string_view PackageFolder = "Assets";
constexpr std::string_view PackageClientFolder = "client";

/// The last resorts of a developer's build: the CMake settings ZQ_WORKSPACE_OUT and ZQ_WORKSPACE_CLIENT.
Path WorkspaceOut();
Path WorkspaceClient();

inline Path Base;     ///< The folder that holds the assets root.
inline Path Client;   ///< The client-data root.
inline Path GameDir;  ///< The installed game; none in developer mode.
/// How each root was chosen: "explicit", "package", "saved", "workspace" or "none (no fallback)".
inline std::string_view AssetsSource = "default";
inline std::string_view ClientSource = "default";
inline bool NoFallback = false;

struct Roots {
    Path Assets;
    Path Client;
};

/// Chooses the roots, sets the values above and starts the asset log. A root need not exist.
Roots Configure(const Path& explicitAssets, const Path& savedAssets, const Path& explicitClient, bool noFallback);

/// "Assets" in the game folder.
Path PackageBase();
/// "out" in that: where the game folder keeps its assets, looked at first.
Path PackageOut();
/// "out" in `Base`.
Path Out();
/// The folder `name` beside `outRoot`; without a name, the folder that holds both.
Path Sibling(const Path& outRoot, std::string_view name);
/// The assets root that a user means by a folder: the folder itself, or "out" in it.
Path OutFolderOf(const Path& path);

}  // namespace zq::ZqAssetPaths

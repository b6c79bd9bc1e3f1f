/*
 * Picks the assets root and the client-data root, and derives the other folders from them. An
 * explicit path comes first, then the packaged folder, then the fallbacks if they are allowed.
 * Configure works in a fixed order: NoFallback and GameDir must be set before the choices that
 * read them, and both source names before Report prints them. Base and Client then serve later
 * lookups.
 */
#include "Game/Services/ZqAssetPaths.h"

#include "Base/Console.h"
#include "Base/Text.h"
#include "Game/Services/ZqAssetLog.h"
#include "Game/Services/ZqFs.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Platform/Launch.h"

namespace zq::ZqAssetPaths {
namespace {

constexpr std::string_view OutFolder = "out";
constexpr std::string_view Unresolved = "none (no fallback)";

struct Choice {
    Path Root;
    std::string_view Source;
};

/// A folder below `parent`, spelled as on disk; none when there is no parent.
Path Below(const Path& parent, std::string_view name) {
    // Without the test, an empty parent would yield a bare relative name, looked up in the working
    // directory.
    return parent.empty() ? Path() : ZqFs::Resolve(parent / name);
}

Path WithoutTrailingSlashes(const Path& path) {
    const std::string text = path.string();
    const std::string_view trimmed = TrimEnd(text, "/\\");
    // A path of slashes alone, such as "/", would trim to nothing, so it is kept whole.
    return trimmed.empty() ? path : Path(trimmed);
}

// An explicit folder is taken without checking that it exists, so a mistyped one does not quietly
// lead to other assets.
Choice ChooseAssets(const Path& explicitAssets, const Path& savedAssets) {
    if (!explicitAssets.empty()) return {OutFolderOf(explicitAssets), "explicit"};
    const Path packaged = Below(PackageBase(), OutFolder);
    if (ZqFs::FolderExists(packaged)) return {packaged, "package"};
    // Still names the packaged folder, though it was not found; the source text tells this case
    // from a real package.
    if (NoFallback) return {packaged, Unresolved};
    if (ZqFs::FolderExists(savedAssets)) return {OutFolderOf(savedAssets), "saved"};
    return {WorkspaceOut(), "workspace"};
}

// Has no saved candidate, and takes an explicit folder as it stands, without looking for "out" in
// it.
Choice ChooseClient(const Path& explicitClient) {
    if (!explicitClient.empty()) return {explicitClient, "explicit"};
    const Path packaged = Below(PackageBase(), PackageClientFolder);
    if (ZqFs::FolderExists(packaged)) return {packaged, "package"};
    if (NoFallback) return {packaged, Unresolved};
    return {WorkspaceClient(), "workspace"};
}

void Report(const Roots& roots) {
    ZqAssetLog::Init();
    ZqAssetLog::Header(Format("assets\t{0}\t{1}", roots.Assets, AssetsSource));
    ZqAssetLog::Header(Format("client\t{0}\t{1}", roots.Client, ClientSource));
    ZqAssetLog::Header(Format("game\t{0}\tnofallback={1}", GameDir, NoFallback ? 1 : 0));
    Console::Info("[zq] assets: {0} ({1}), client data: {2} ({3}){4}", roots.Assets, AssetsSource, roots.Client,
                  ClientSource, NoFallback ? ", no fallback" : "");
}

}  // namespace

Path WorkspaceOut() {
    return ZQ_WORKSPACE_OUT;
}

Path WorkspaceClient() {
    return ZQ_WORKSPACE_CLIENT;
}

Roots Configure(const Path& explicitAssets, const Path& savedAssets, const Path& explicitClient, bool noFallback) {
    const bool mobile = ZqPlatformPaths::IsMobile();
    // Mobile never falls back, whatever the caller asks, and the next line ignores developer mode
    // there.
    NoFallback = noFallback || mobile;
    // In developer mode GameDir is empty, which makes PackageBase and all paths below it empty
    // too.
    GameDir = Launch::Current().Options.Developer && !mobile ? Path() : ZqPlatformPaths::ContentRoot();

    const Choice assets = ChooseAssets(explicitAssets, savedAssets);
    const Choice client = ChooseClient(explicitClient);
    AssetsSource = assets.Source;
    ClientSource = client.Source;
    Base = Sibling(assets.Root, "");
    Client = client.Root;

    const Roots roots{assets.Root, client.Root};
    Report(roots);
    return roots;
}

Path PackageBase() {
    return Below(GameDir, PackageFolder);
}

Path PackageOut() {
    return Below(PackageBase(), OutFolder);
}

Path Out() {
    return Below(Base, OutFolder);
}

// For "/w/out/" and "client" the result is "/w/client". The path is made absolute so that a plain
// "out" has a parent, and trailing slashes go because the parent of "/w/out/" would be "/w/out"
// itself. A file system root has no sibling and gives an empty path.
Path Sibling(const Path& outRoot, std::string_view name) {
    std::error_code error;
    const Path root =
        WithoutTrailingSlashes(std::filesystem::absolute(ZqFs::Resolve(outRoot), error).lexically_normal());
    if (error || !root.has_filename()) return {};
    return name.empty() ? root.parent_path() : Below(root.parent_path(), name);
}

Path OutFolderOf(const Path& path) {
    const Path folder = ZqFs::Resolve(WithoutTrailingSlashes(path));
    const auto has = [&](std::string_view name) { return Files::IsFolder(Below(folder, name)); };
    // A folder with "out" but neither "Map" nor "Character" is taken as the parent of the assets.
    // One that has "Map" is the assets root itself, even with an "out" inside.
    return has(OutFolder) && !has("Map") && !has("Character") ? Below(folder, OutFolder) : folder;
}

}  // namespace zq::ZqAssetPaths

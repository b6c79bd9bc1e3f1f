#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Engine/Render/Gl/Program.h"
#include "Engine/Render/Shader.h"

namespace zq {

/// Builds each shader variant once, and keeps the driver's binaries on disk for the next run.
class ProgramCache {
public:
    /// Keeps nothing on disk when the folder is empty. Counts into `stats`.
    ProgramCache(std::filesystem::path folder, RenderStats& stats);

    /// Null when the variant does not compile, which is logged once. May change the program in use.
    Program* Get(const Shader& shader, ShaderVariant variant = {});
    /// Whether the variant was built in this run, or in an earlier one whose binary is on disk.
    bool WasBuilt(const Shader& shader, ShaderVariant variant) const;
    /// Lets go of the programs of mesh shaders that lack a keyword of `required`, which every draw of them takes: the
    /// driver holds a megabyte or two for each. A later `Get` builds one again. Returns how many went.
    int ReleaseWithout(const KeywordSet& required);

private:
    GlObject Build(const Shader& shader, ShaderVariant variant);
    std::filesystem::path FileOf(const std::string& vertex, const std::string& fragment) const;

    std::filesystem::path _folder;
    RenderStats& _stats;
    std::map<std::pair<const Shader*, uint32_t>, std::unique_ptr<Program>> _programs;
};

}  // namespace zq

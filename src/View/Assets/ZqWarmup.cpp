/*
 * Builds shader variants and graphics states ahead of their first use, from lists that earlier
 * sessions recorded or that ship with the client. Begin loads both lists, Tick builds a few
 * entries each frame, variants first, and Done has to be polled, because it ends the warm-up and
 * starts the trace. During play Record adds the variants that the scene uses, and the trace, when
 * switched on, collects graphics states for Save to write. The state is one unlocked object for
 * the main thread; background writes get copies of what they need.
 */
#include "View/Assets/ZqWarmup.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Console.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Base/ThreadPool.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/GraphicsStates.h"
#include "Engine/Render/Renderer.h"
#include "Game/Services/ZqFs.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Game/Services/ZqProf.h"
#include "Platform/Launch.h"
#include "View/Assets/ZqLoading.h"

namespace zq::ZqWarmup {
namespace {

/// One shader variant of the list: a shader, a pass and its keywords.
struct Variant {
    const Shader* Of = nullptr;
    bool ShadowPass = false;
    KeywordSet Keywords;
};

// Gsc is both the collection being warmed and the one traced into, and its presence tells Begin
// that a start has already been made. StatesWarmed and SvcNext are the positions of the next entry
// to build. Lines and Ordered hold the same lines, one for the test for duplicates and one for the
// order.
struct State {
    std::shared_ptr<GraphicsStateList> Gsc;
    size_t StatesWarmed = 0;
    bool Warming = false;
    bool Tracing = false;
    double T0 = 0;
    std::vector<Variant> Svc;
    size_t SvcNext = 0;
    std::set<std::string> Lines;
    /// The lines in the order in which they were first seen, which is the order in which a start needs them.
    std::vector<std::string> Ordered;
    bool SvcWarming = false;
    // Empty until the environment has been read or SetTraceOn has decided.
    std::optional<bool> TraceOn;
    // The frame from which Tick may write the collection; -1 when no write is due.
    int64_t SaveAt = -1;
    Log SaveLog;
};

State& Held() {
    static State state;
    return state;
}

// A steady clock, so that a change of the system time does not distort the measured seconds.
double Now() {
    if (Clock) return Clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Say(const Log& log, const std::string& text) {
    if (log) log(text);
}

/// Many behind a loading screen, where a longer frame only shows as a slower bar; a couple on the screens that the
/// player acts on, where building one costs a few milliseconds.
int PerFrame() {
    return ZqLoading::Holding ? 16 : 2;
}

// A line seen before keeps its first place in the order.
void AddLine(State& state, const std::string& line) {
    if (state.Lines.insert(line).second) state.Ordered.push_back(line);
}

Graphics* GraphicsOrNone() {
    return Engine::Exists() ? &Engine::Current().GetGraphics() : nullptr;
}

std::string QualityName() {
    const Graphics* graphics = GraphicsOrNone();
    return graphics ? graphics->Device().Name : "none";
}

// Replaces the whole file, so the caller must pass the full list and not just the new lines.
// Errors are thrown to the caller.
void WriteLines(const Path& file, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    std::filesystem::create_directories(file.parent_path());
    Files::Write(file, AsBytes(text));
}

}  // namespace

// The environment is read at the first call; a later change to the variable is not noticed. Any
// value other than 1 means off.
bool TraceOn() {
    State& state = Held();
    if (!state.TraceOn) {
        const char* value = std::getenv("ZQ_PSO_TRACE");
        state.TraceOn = value && std::string_view(value) == "1";
    }
    return *state.TraceOn;
}

void SetTraceOn(bool on) {
    Held().TraceOn = on;
}

bool Enabled() {
    return Engine::Exists() && !ZqLoading::Legacy;
}

// Part of the file names of the collections, so that the states of one graphics API are not loaded
// under another.
std::string Device() {
    const Graphics* graphics = GraphicsOrNone();
    return ToLower(graphics ? graphics->Device().Api : "null");
}

// With an API called Vulkan this is pso/vulkan.graphicsstate below the chosen folder.
Path UserFile() {
    const Path root = Folder.empty() ? Launch::Current().PersistentFolder() : Folder;
    return root / "pso" / (Device() + ".graphicsstate");
}

Path ShippedFile() {
    return ZqPlatformPaths::Content("zq_pso_" + Device() + ".graphicsstate");
}

// Lies beside the user's collection but without the API in its name: one list serves all devices.
Path VariantFile() {
    return UserFile().parent_path() / "variants.txt";
}

Path ShippedVariantFile() {
    return ZqPlatformPaths::Content("zq_variants.txt");
}

int Variants() {
    return int(Held().Lines.size());
}

bool Tracing() {
    return Held().Tracing;
}

// The arguments come first because Begin does nothing in legacy loading. If the launch cannot be
// read, the start goes on with no arguments rather than with some of them.
void Early() {
    std::vector<std::string_view> args;
    try {
        for (const std::string& arg : Launch::Current().Arguments) {
            args.push_back(arg);
        }
    } catch (const std::exception&) {
        args.clear();
    }
    ZqLoading::ReadArgs(args);
    Begin([](const std::string& text) { Console::Info("[zq load] {0}", text); });
}

void BeginVariants(const Log& log) {
    State& state = Held();
    Path file = VariantFile();
    // The user's own list replaces the shipped one; the two are not merged.
    if (!ZqFs::Exists(file)) file = ShippedVariantFile();
    if (!ZqFs::Exists(file)) return;
    state.Svc.clear();
    state.SvcNext = 0;
    int invalid = 0;
    for (const std::string& line : ZqFs::ReadAllLines(file)) {
        const std::vector<std::string_view> fields = Split(line, "|");
        // A line reads shader|pass|keywords, with the keywords separated by spaces. Lines with
        // fewer fields are skipped without being counted as invalid.
        if (fields.size() < 3) continue;
        const Shader* shader = Shader::Find(fields[0]);
        const std::optional<int> pass = ParseInt(fields[1]);
        // Refuses lines that this build cannot serve: an unknown shader, a pass that is no number
        // or neither of the two, or a shadow pass for a shader that casts none. They do not enter
        // Ordered either, so the next write of the list drops them.
        if (!shader || !pass || (*pass != ForwardPass && *pass != ShadowPass) ||
            (*pass == ShadowPass && !shader->CastsShadows())) {
            ++invalid;
            continue;
        }
        Variant variant{shader, *pass == ShadowPass, {}};
        if (!fields[2].empty()) {
            for (const std::string_view keyword : Split(fields[2], " ")) {
                variant.Keywords.Set(keyword);
            }
        }
        // Loaded lines join the recorded ones, so Record does not count them as new and a later
        // write keeps them. A repeated line is queued once.
        if (state.Lines.insert(line).second) {
            state.Ordered.push_back(line);
            state.Svc.push_back(std::move(variant));
        }
    }
    state.SvcWarming = !state.Svc.empty();
    Say(log, Format("warm-up: {0} shader variants from {1} ({2} not valid in this build)", state.Svc.size(),
                    file.string(), invalid));
}

void Begin(const Log& log) {
    State& state = Held();
    // A second call does nothing once a collection is in place. Forget clears it and so allows a
    // new start.
    if (!Enabled() || state.Gsc) return;
    state.T0 = Now();
    try {
        BeginVariants(log);
    } catch (const std::exception& error) {
        Say(log, std::string("warm-up variants: ") + error.what());
        // A broken variant list costs just the variants; the graphics states below are still
        // loaded.
        state.SvcWarming = false;
    }
    try {
        Path file = UserFile();
        if (!ZqFs::Exists(file)) file = ShippedFile();
        std::shared_ptr<GraphicsStateList> loaded;
        if (ZqFs::Exists(file)) {
            loaded = std::make_shared<GraphicsStateList>(GraphicsStateList::Load(ZqFs::ReadAllText(file)));
        }
        // An empty collection is treated like a missing file, so that tracing starts afresh.
        if (loaded && loaded->Count() > 0) {
            state.Gsc = loaded;
            state.StatesWarmed = 0;
            States = int(loaded->Count());
            Source = file == UserFile() ? "user" : "shipped";
            // Restarts the clock, which leaves the time for loading the files out of Seconds.
            state.T0 = Now();
            state.Warming = true;
            // The log counts each shader name once, however many states use it.
            std::set<std::string> shaders;
            for (const GraphicsState& one : loaded->All()) {
                shaders.insert(one.Shader);
            }
            Say(log, Format("warm-up: {0} graphics states ({1} variants) from {2} {3}", States, shaders.size(), Source,
                            file.string()));
            // Tracing waits for Done here, because it adds to the same collection that is being
            // warmed.
            return;
        }
        state.Gsc = std::make_shared<GraphicsStateList>();
        Say(log, "warm-up: no graphics state collection yet (traced this session)");
        StartTrace();
        Say(log, Format("warm-up: tracing {0} ({1}, {2}, {3})", state.Tracing, Device(),
                        ZqPlatformPaths::IsMobile() ? "phone" : "desktop", QualityName()));
    } catch (const std::exception& error) {
        Say(log, std::string("warm-up: ") + error.what());
        // Without a collection Done does not wait for states, so a file that cannot be read does
        // not hold up the start.
        state.Warming = false;
    }
}

void Tick() {
    State& state = Held();
    Graphics* graphics = GraphicsOrNone();
    if (state.SvcWarming && graphics) {
        const auto profile = ZqProf::S("warmup.variants");
        // With 100 variants this takes 7 frames at 16 a frame, or 50 frames at 2.
        for (int i = 0; i < PerFrame() && state.SvcNext < state.Svc.size(); ++i) {
            const Variant& variant = state.Svc[state.SvcNext++];
            // The position moves on whether or not the build succeeds, so a variant that fails is
            // not tried again; VariantsWarmed counts the successes.
            if (graphics->WarmUpBuilt(*variant.Of, variant.Keywords, variant.ShadowPass)) ++VariantsWarmed;
        }
        if (state.SvcNext >= state.Svc.size()) {
            state.SvcWarming = false;
            // Covers the variants alone for now; Done overwrites it if graphics states follow.
            Seconds = float(Now() - state.T0);
        }
    } else if (state.Warming && graphics && state.Gsc) {
        // The states of the collection, a few each frame, once the variants are warm.
        const auto all = state.Gsc->All();
        for (int i = 0; i < PerFrame() && state.StatesWarmed < all.size(); ++i) {
            graphics->WarmUp(all[state.StatesWarmed++]);
        }
    }
    // Cleared before the write, so a failed write is not repeated each frame. Save stopped the
    // trace, and StartTrace takes it up again with the same collection.
    if (state.SaveAt >= 0 && Engine::Exists() && Engine::Current().GetScene().Time.Frame >= state.SaveAt) {
        state.SaveAt = -1;
        Write();
        StartTrace();
    }
}

// More than a query: the first call after the last state has been built ends the warm-up, sets
// Seconds and starts the trace. Tick does none of these when the states run out, so a caller has
// to keep asking.
bool Done() {
    State& state = Held();
    if (state.SvcWarming) return false;
    if (!state.Warming) return true;
    if (state.Gsc && state.StatesWarmed < state.Gsc->Count()) return false;
    state.Warming = false;
    Seconds = float(Now() - state.T0);
    StartTrace();
    return true;
}

// Runs from 0 to 1 for the variants and then again for the states, since each list is measured by
// itself: 8 of 32 variants give 0.25. With nothing to warm it is 1.
float Progress() {
    const State& state = Held();
    if (state.SvcWarming) return float(state.SvcNext) / float(std::max<size_t>(1, state.Svc.size()));
    if (!state.Warming || !state.Gsc || state.Gsc->Count() == 0) return 1;
    return float(state.StatesWarmed) / float(state.Gsc->Count());
}

void StartTrace() {
    State& state = Held();
    Graphics* graphics = GraphicsOrNone();
    if (!TraceOn() || state.Tracing || !state.Gsc || !graphics) return;
    // Hands over the loaded collection itself, so that Write saves the old states together with
    // the newly traced ones.
    graphics->Trace = state.Gsc;
    state.Tracing = true;
}

// Walks the active renderers and adds a line for each variant that their materials can need. The
// result is the number of lines not known before, so a repeated call on an unchanged scene gives
// 0.
int Record() {
    if (!Enabled()) return 0;
    State& state = Held();
    const size_t before = state.Lines.size();
    const std::vector<std::string> global = Engine::Current().GetGraphics().GlobalKeywords.Names();
    // While a probe runs, a software renderer draws a shader that declares the probe's mark with it wherever the
    // probe's picture is there; other devices never do, and leave the mark out when they warm the line.
    const bool probe = !Engine::Current().GetScene().Running<ReflectionProbe>().empty();
    for (const Handle<Renderer>& renderer : Engine::Current().GetScene().FindAll<Renderer>(Search::Active)) {
        if (!renderer->IsEnabled() || !renderer->GetNode().IsActiveInHierarchy()) continue;
        for (const MaterialPtr& material : renderer->Materials) {
            if (!material) continue;
            const Shader& shader = material->GetShader();
            std::vector<std::string> keywords = material->Keywords.Names();
            for (const std::string& name : global) {
                const auto declared = shader.Keywords();
                const bool local =
                    std::ranges::any_of(declared, [&](const PropertyId& id) { return id.Name() == name; });
                // A global keyword counts only where the shader declares it, and once if the
                // material sets it too. With B on the material, A and C set globally and only A
                // declared, the line gets A B.
                if (local && std::ranges::find(keywords, name) == keywords.end()) keywords.push_back(name);
            }
            // Sorted, so that the same set of keywords gives the same line and is recognised as a
            // duplicate whatever order it came in.
            std::ranges::sort(keywords);
            // A shader without a shadow pass has no variant to build for it.
            for (const int pass : {ForwardPass, ShadowPass}) {
                if (pass == ShadowPass && !shader.CastsShadows()) continue;
                AddLine(state, Format("{0}|{1}|{2}", shader.Name(), pass, Join(keywords, " ")));
            }
            // Adds a forward line with one more keyword and returns the longer list. It works on a
            // copy, so the caller's list stays as it was and the result can be extended again.
            const auto withColourLine = [&](std::vector<std::string> more, std::string_view keyword) {
                more.emplace_back(keyword);
                std::ranges::sort(more);
                AddLine(state, Format("{0}|{1}|{2}", shader.Name(), ForwardPass, Join(more, " ")));
                return more;
            };
            // The renderer chooses the sun's shadow draw by draw, by where the object stands. The line leaves the
            // shadow's filter out: the warm-up builds the one that the settings of its run ask for.
            const bool sun = shader.SunShadowBit() != 0 && renderer->ReceivesShadows;
            const std::vector<std::string> shadowed =
                sun ? withColourLine(keywords, BuiltinKeyword::SunShadows) : std::vector<std::string>{};
            if (probe && shader.ReflectionProbeBit() != 0) {
                withColourLine(keywords, BuiltinKeyword::ReflectionProbe);
                // Starts from the list that already has the sun's shadow. A material whose shader
                // has all these features thus gives up to five lines: forward, shadow pass, sun,
                // probe, and sun with probe.
                if (sun) withColourLine(shadowed, BuiltinKeyword::ReflectionProbe);
            }
        }
    }
    return int(state.Lines.size() - before);
}

int RecordAndStore() {
    if (!Enabled()) return 0;
    int found = 0;
    {
        const auto profile = ZqProf::S("warmup.record");
        found = Record();
    }
    // Without a new line the file is already up to date or a write is on its way, so no task is
    // posted.
    if (found > 0) {
        // Two writes may run at once on the pool, and an older one must not end up over a newer one.
        static std::mutex writing;
        static uint64_t posted = 0;
        static uint64_t written = 0;
        // Copied here because the pool must not read the list while the main thread adds to it.
        const std::vector<std::string> lines = Held().Ordered;
        ThreadPool::Shared().Post([lines, file = VariantFile(), order = ++posted] {
            const std::lock_guard lock(writing);
            // If write 2 gets the lock before write 1, written is 2 and write 1 leaves without
            // touching the file.
            if (order < written) return;
            written = order;
            try {
                WriteLines(file, lines);
            } catch (const std::exception&) {
                // The list is only a help for the next start.
            }
        });
    }
    return found;
}

// Writes on the calling thread, so the attempt is over when it returns.
void SaveVariants() {
    try {
        WriteLines(VariantFile(), Held().Ordered);
    } catch (const std::exception&) {
        // The list is only a help for the next start.
    }
}

// With now set, the scene is recorded and both files are written before the call returns.
// Otherwise the variant list is left alone, and the graphics states are written by a later Tick.
void Save(const Log& log, bool now) {
    if (!Enabled()) return;
    State& state = Held();
    if (now) {
        Record();
        SaveVariants();
    }
    Say(log, Format("warm-up: {0} shader variants recorded -> {1}", state.Lines.size(), VariantFile().string()));
    if (!state.Gsc || !state.Tracing) return;
    try {
        // The collection is detached first, so that it does not grow while it is being written.
        Engine::Current().GetGraphics().Trace = nullptr;
    } catch (const std::exception& error) {
        Say(log, std::string("warm-up trace: ") + error.what());
    }
    state.SaveLog = log;
    // StartTrace refuses while this is set, so Tick could not resume the trace after the write.
    state.Tracing = false;
    if (now) {
        Write();
    } else {
        // A save asked for in frame 100 is written by the first Tick at frame 103 or later.
        state.SaveAt = Engine::Current().GetScene().Time.Frame + 3;
    }
}

void Write() {
    State& state = Held();
    try {
        const Path file = UserFile();
        std::filesystem::create_directories(file.parent_path());
        bool saved = false;
        // An empty collection writes nothing, so a file from an earlier session stays; the log
        // then reports false.
        if (state.Gsc && state.Gsc->Count() > 0) {
            const std::string text = state.Gsc->Save();
            Files::Write(file, AsBytes(text));
            saved = true;
        }
        std::set<std::string> shaders;
        if (state.Gsc) {
            for (const GraphicsState& one : state.Gsc->All()) {
                shaders.insert(one.Shader);
            }
        }
        Say(state.SaveLog, Format("warm-up: {0} graphics states ({1} variants) traced, saved to {2}: {3}",
                                  state.Gsc ? state.Gsc->Count() : 0, shaders.size(), file.string(), saved));
    } catch (const std::exception& error) {
        // A failed save is reported and not thrown, since Tick calls this in the middle of a
        // frame.
        Say(state.SaveLog, std::string("warm-up save: ") + error.what());
    }
}

void Forget() {
    State& state = Held();
    // Detached before the state is replaced, or the graphics would go on tracing into a collection
    // that this code no longer knows.
    if (state.Tracing && Engine::Exists()) Engine::Current().GetGraphics().Trace = nullptr;
    // The trace setting is carried over, so a choice made through SetTraceOn outlasts the cleared
    // lists.
    const std::optional<bool> traceOn = state.TraceOn;
    state = State();
    state.TraceOn = traceOn;
    States = 0;
    Seconds = 0;
    Source = "none";
    VariantsWarmed = 0;
}

// Unlike Forget, this drops the trace setting too, so the next TraceOn reads the environment
// again.
void Reset() {
    Forget();
    Held().TraceOn.reset();
}

}  // namespace zq::ZqWarmup

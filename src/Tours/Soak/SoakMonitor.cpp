/*
 * Measures frames, memory and loaded objects over a long run and writes the findings to the soak
 * log and a census file. `Frame` drives it: it records a hitch, lets `HitchBreakdown` look for the
 * matching engine timing, then calls `Sample` and `DumpObjects` when their intervals have passed.
 * `Sample` also gathers the graphics figures that `GraphicsVerdict` judges afterwards. The two
 * costly steps, counting objects and taking the census, push `SkipHitchUntil` forward so that
 * their own stall is not taken for the game's. The monitor takes no lock of its own, so calls must
 * not overlap between threads.
 */
#include "Tours/Soak/SoakMonitor.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <tuple>

#include <malloc.h>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Tours/Soak/SoakLog.h"

namespace zq {
namespace {

int64_t MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

/// A "Name:   1234 kB" line of the process's status, in bytes.
uint64_t StatusBytes(const std::string& text, std::string_view name) {
    const size_t at = text.find(name);
    if (at == std::string::npos) return 0;
    const size_t end = text.find('\n', at);
    const std::string_view line = Trim(std::string_view(text).substr(at + name.size(), end - at - name.size()));
    // The first word is the number: "1234 kB" gives 1234 * 1024 = 1263616 bytes. A missing name,
    // or a value that does not parse or is not positive, gives 0.
    const std::optional<int64_t> kb = ParseInt64(Split(line, " ").front());
    return kb && *kb > 0 ? uint64_t(*kb) * 1024 : 0;
}

}  // namespace

// `_phase` is a reference to the caller's string: a changed phase shows in the next line written,
// and the string must outlive the monitor, as must the log.
SoakMonitor::SoakMonitor(SoakLog& log, std::function<double()> now, const std::string& phase)
    : _log(log), _now(std::move(now)), _phase(phase) {}

std::pair<uint64_t, uint64_t> SoakMonitor::ProcessMemory() {
    std::ifstream status("/proc/self/status");
    if (!status) return {0, 0};
    const std::string text((std::istreambuf_iterator<char>(status)), std::istreambuf_iterator<char>());
    return {StatusBytes(text, "RssAnon:"), StatusBytes(text, "VmRSS:")};
}

void SoakMonitor::Frame(float dtMs) {
    const double now = _now();
    ++Frames;
    FtSum += dtMs;
    // Both limits are strict: a frame of exactly 200 ms is no hitch, nor is one at the very moment
    // `SkipHitchUntil` names.
    if (dtMs > HitchMs && now > SkipHitchUntil) {
        ++Hitches;
        if (dtMs > BigHitchMs) ++Hitches500;
        if (dtMs > Worst) {
            WorstAt = _phase;
            Worst = dtMs;
        }
        if (HitchList.size() < HitchListLimit) HitchList.push_back(Format("{0:0} ms in '{1}'", dtMs, _phase));
        // Assigned only if `Facts` returns, so a throw leaves the defaults and the hitch is still
        // logged.
        SoakFacts facts;
        try {
            if (Facts) facts = Facts();
        } catch (const std::exception&) {
            facts.Map = "-";
        }
        _log.Write(
            Format("HITCH {0:0} ms phase '{1}' state {2} map {3} gc {4}", dtMs, _phase, facts.State, facts.Map, 0));
        // A newer hitch replaces one still waiting for its breakdown, and the count of attempts
        // starts again.
        PendingHitch = dtMs;
        PendingFrames = 0;
    }
    // Runs in the hitch's own frame too, so that frame is the first of the `BreakdownFrames`
    // attempts.
    HitchBreakdown();
    if (now - LastSample >= SampleEvery) {
        // Set before the call, so a sample that throws waits a full interval instead of failing
        // again on the next frame. `LastDump` below follows the same rule.
        LastSample = now;
        try {
            Sample();
        } catch (const std::exception& error) {
            _log.Write(Format("sample: {0}", error.what()));
        }
    }
    // `LastDump` starts at 0, so the first census comes once the clock reaches `DumpEvery`. A
    // value of 0 turns off the census and also the object counts in `Sample`.
    if (DumpEvery > 0 && now - LastDump >= DumpEvery) {
        LastDump = now;
        const auto start = std::chrono::steady_clock::now();
        try {
            DumpObjects();
        } catch (const std::exception& error) {
            _log.Write(Format("dump: {0}", error.what()));
        }
        _log.Write(Format("census done in {0} ms (the soak's own cost, not counted as a hitch)", MsSince(start)));
    }
}

void SoakMonitor::HitchBreakdown() {
    if (PendingHitch <= 0) return;
    // Timings may arrive some frames late, so an unmatched hitch stays pending for 12 attempts and
    // is then dropped without a line.
    if (++PendingFrames > BreakdownFrames || !Timings) {
        PendingHitch = 0;
        return;
    }
    const std::optional<std::vector<FrameTiming>> records = Timings();
    if (!records) {
        PendingHitch = 0;
        return;
    }
    // The engine's total and `dtMs` need not agree exactly: a hitch of 300 ms accepts a record
    // from 270 to 330 ms. The first match among the four newest wins.
    const double within = std::max(15.0, 0.1 * PendingHitch);
    for (size_t i = 0; i < records->size() && i < 4; ++i) {
        const FrameTiming& record = (*records)[i];
        if (std::abs(record.Total - PendingHitch) > within) continue;
        // The engine draws on the main thread and keeps no GPU clock: both print 0.
        const double renderThread = 0, gpu = 0;
        // With `gpu` fixed at 0, the outcome rests on whether the present wait exceeds the work.
        const bool external = gpu < 20 && record.PresentWait > record.Work;
        _log.Write(Format("HITCH ^ {0:0} ms: main thread work {1:0.0} ms, present wait {2:0.0} ms, ", PendingHitch,
                          record.Work, record.PresentWait) +
                   Format("render thread {0:0.0} ms, gpu {1:0.0} ms", renderThread, gpu) +
                   (external ? " -> waiting for the display / another GPU user (external)" : ""));
        PendingHitch = 0;
        return;
    }
}

void SoakMonitor::Sample() {
    const double now = _now();
    const auto [privateBytes, workingSet] = ProcessMemory();
    const struct mallinfo2 heap = mallinfo2();
    // `arena` leaves out blocks that malloc mapped separately; `hblkhd` holds those, so it is
    // added to both the used and the reserved figure.
    const uint64_t allocated = heap.uordblks + heap.hblkhd, reserved = heap.arena + heap.hblkhd;
    const SoakFacts facts = Facts ? Facts() : SoakFacts{};
    const std::string piece1 = Format("MEM t {0:0} s private {1} MB ws {2} MB vantor {3}/{4} MB ", now,
                                      privateBytes >> 20, workingSet >> 20, allocated >> 20, reserved >> 20);
    // No managed runtime and no collector: their figures are 0.
    const uint64_t gfx = GraphicsBytes ? GraphicsBytes() >> 20 : 0;
    // Samples outside the world are left out, so the figures before and after such a gap stand
    // next to each other in `GfxSeen`.
    if (GraphicsBytes && InWorld && InWorld()) GfxSeen.push_back(gfx);
    const std::string piece2 = Format("mono {0}/{1} MB gfx {2} MB gc {3} MB | ", 0, 0, gfx, 0);
    // The mean rate since the last sample: 30 frames summing to 600 ms average 20 ms, which is 50
    // fps.
    const double fps = Frames >= 1 ? 1000 / (FtSum / Frames) : 0;
    const std::string piece3 = Format("fps {0:0.0} frames {1} hitches>200 {2} >500 {3} | state {4} map {5} ", fps,
                                      Frames, Hitches, Hitches500, facts.State, facts.Map);
    std::string objects;
    if (DumpEvery > 0 && now - LastObjects >= ObjectsEvery && CountObjects) {
        LastObjects = now;
        SkipHitchUntil = now + 0.5;
        const auto start = std::chrono::steady_clock::now();
        const std::array<int, 7> c = CountObjects();
        objects = Format(" | GO {0} tex {1} mesh {2}", c[0], c[1], c[2]) +
                  Format(" mat {0} clip {1} rt {2}", c[3], c[4], c[5]) +
                  Format(" src {0} (counted in {1} ms)", c[6], MsSince(start));
    }
    const std::string piece4 = Format("view {0} phase '{1}' focus {2} throttle {3}{4}", facts.View, _phase,
                                      facts.Focus ? 1 : 0, facts.Throttle, objects);
    _log.Write(piece1 + piece2 + piece3 + piece4 + facts.Presentation);
    // Only the fps figures start over; the hitch counts run on as totals. A throw above skips
    // this, so those frames go into the next sample.
    Frames = 0;
    FtSum = 0;
}

std::string SoakMonitor::GraphicsVerdict() const {
    // The longest run of samples each above the one before, and how far the figure rose over it.
    int run = 0, longest = 0;
    uint64_t from = 0, rise = 0;
    bool leaks = false;
    for (size_t i = 0; i < GfxSeen.size(); ++i) {
        // An equal or lower sample ends the run and becomes the base for the next.
        if (i == 0 || GfxSeen[i] <= GfxSeen[i - 1]) {
            run = 0;
            from = GfxSeen[i];
            continue;
        }
        ++run;
        // Of two equally long runs the later one gives the printed rise.
        if (run >= longest) {
            longest = run;
            rise = GfxSeen[i] - from;
        }
        // Both conditions must hold within one run, and a failure sticks. 100, 104, 108, 112, 116,
        // 120 MB is 5 rises and +20 MB, so it fails; 100 to 105 in steps of 1 also has 5 rises but
        // gains 5 MB and passes.
        leaks = leaks || (run >= GfxRiseSamples && GfxSeen[i] - from >= GfxRiseMb);
    }
    const uint64_t first = GfxSeen.empty() ? 0 : GfxSeen.front(), last = GfxSeen.empty() ? 0 : GfxSeen.back();
    return Format("QA graphics memory: {0} samples in the world, first {1} MB last {2} MB, ", GfxSeen.size(), first,
                  last) +
           Format("longest rise {0} samples (+{1} MB) -> {2}", longest, rise, leaks ? "FAIL" : "PASS");
}

std::string SoakMonitor::OwnerOf(const std::vector<std::string>& path) {
    if (path.empty()) return "?";
    // The node reached by climbing while the parent has a parent: the root or a child of it.
    const size_t climbed = path.size() > 2 ? path.size() - 2 : 0;
    // {"Root", "Props", "Rock"} gives "Root/Props/..", while {"Root", "Props"} gives "Root/Props".
    // The suffix is added after the cut, so it survives a long name.
    std::string text = path.size() >= 2 ? path[0] + "/" + path[1] : path[0];
    text = std::string(CutUtf16(text, 60));
    if (climbed > 0) text += "/..";
    return text;
}

void SoakMonitor::DumpLine(std::string_view line) {
    if (!_dump) return;
    try {
        _dump->Write(std::string(line) + "\n");
    } catch (const std::exception&) {
        // The census is evidence, not the run: a full disk costs its lines only.
    }
}

// `DumpObjects` walks the ranks from 0 to that of "SceneObject", so this must stay the highest or
// the kinds above it drop out of the census.
int SoakMonitor::CensusRank(std::string_view label) {
    if (label == "Material") return 0;
    if (label == "Mesh") return 1;
    if (label == "AudioClip") return 3;
    if (label == "SceneObject") return 4;
    // Every texture goes under its own type's name.
    return 2;
}

void SoakMonitor::DumpObjects() {
    const double now = _now();
    // The walk and the writes below lengthen this frame, which shows in a later `dtMs`; hitches up
    // to 1.5 s after this reading are ignored.
    SkipHitchUntil = now + 1.5;
    std::map<std::string, int> counts;
    std::vector<std::string> order;
    const std::vector<SoakObject> found = Objects ? Objects() : std::vector<SoakObject>{};
    // Kind after kind, whatever order the objects were found in: the order of the totals, and of equal counts.
    std::vector<const SoakObject*> objects;
    objects.reserve(found.size());
    for (int rank = 0; rank <= CensusRank("SceneObject"); ++rank) {
        for (const SoakObject& object : found)
            if (CensusRank(object.Label) == rank) objects.push_back(&object);
    }
    for (const SoakObject* each : objects) {
        const SoakObject& object = *each;
        std::string name = object.Name.empty() ? "(no name)" : object.Name;
        name = std::string(CutUtf16(name, 80));
        const std::string use = object.Scene ? "" : object.Owner ? " @" + *object.Owner : " (unused)";
        // Objects with equal keys are counted together, for example "Mesh | rock {123v}
        // @Root/Props". The same mesh name under another owner is a separate key, so growth can be
        // traced to a branch.
        const std::string key = object.Label + " | " + name + object.Detail + use;
        if (++counts[key] == 1) order.push_back(key);
    }
    // Opened once and kept open for later censuses; after a failed open the next census tries
    // again.
    if (!_dump && !DumpFile.empty()) {
        try {
            _dump.emplace(DumpFile, File::Mode::Append);
        } catch (const FileError&) {
        }
    }
    const SoakFacts facts = Facts ? Facts() : SoakFacts{};
    DumpLine(Format("=== census t {0:0} s phase '{1}' map {2} keys {3}", now, _phase, facts.Map, counts.size()) +
             (Chunks ? Chunks() : std::string()));
    std::vector<std::pair<std::string, int>> totals;
    for (const std::string& key : order) {
        // The label is the key up to its first space. Since `order` goes kind by kind, so do the
        // totals.
        const std::string label = key.substr(0, key.find(' '));
        auto found = std::ranges::find(totals, label, &std::pair<std::string, int>::first);
        if (found == totals.end()) found = totals.insert(totals.end(), {label, 0});
        found->second += counts[key];
    }
    for (const auto& [label, total] : totals)
        DumpLine(Format("TOTAL {0} {1}", label, total));
    // The first census taken in the world becomes the baseline and is compared with itself just
    // below, so it prints no GROW lines.
    if (!DumpFirst && InWorld && InWorld()) DumpFirst = counts;
    if (DumpFirst) {
        // Highest first; equal growth in the census order.
        std::vector<std::tuple<int, size_t, std::string>> growth;
        for (const std::string& key : order) {
            const auto first = DumpFirst->find(key);
            // A key absent from the baseline counts from 0. Growth of 1 or 2 is ignored, and keys
            // that have since vanished are not listed.
            const int grown = counts[key] - (first == DumpFirst->end() ? 0 : first->second);
            // The negated count makes the ascending sort put the largest first, and the running
            // index settles ties before the key text is compared.
            if (grown > 2) growth.emplace_back(-grown, growth.size(), key);
        }
        std::ranges::sort(growth);
        for (size_t i = 0; i < growth.size() && i < GrowthLines; ++i)
            DumpLine(Format("GROW +{0} {1}", -std::get<0>(growth[i]), std::get<2>(growth[i])));
    }
    std::vector<std::tuple<int, size_t, std::string>> all;
    for (const std::string& key : order) {
        // Scene objects are listed only from 20 of a key upwards; other kinds appear even with a
        // single object.
        if (!key.starts_with("SceneObject ") || counts[key] >= SceneKeyFloor)
            all.emplace_back(-counts[key], all.size(), key);
    }
    std::ranges::sort(all);
    for (const auto& [count, place, key] : all)
        DumpLine(Format("ALL {0} {1}", -count, key));
}

}  // namespace zq

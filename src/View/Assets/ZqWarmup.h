#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Platform/Files.h"

/// Has the driver prepare shader variants and ways of drawing behind the loading screens, a few a frame and in the
/// order in which the last runs first drew them, from lists that earlier runs recorded, and records what this run
/// uses for the next one: the variants of visible materials always, the
/// ways of drawing when tracing is allowed ("ZQ_PSO_TRACE" = 1). Process-wide, main thread, except the background
/// write of the variant list.
namespace zq::ZqWarmup {

using Log = std::function<void(const std::string&)>;

/// The pass numbers of a variant line: the pipeline's own pass and the shadow pass.
inline constexpr int ForwardPass = 13;
inline constexpr int ShadowPass = 8;

inline int States = 0;
inline float Seconds = 0;
inline std::string Source = "none";
inline int VariantsWarmed = 0;
/// Graphics-state tracing is allowed.
bool TraceOn();
void SetTraceOn(bool on);

/// Below which folder the user's files go; the user's data folder when empty. For tests.
inline Path Folder;
/// Replaces the clock that times the warm-up, in seconds; for tests.
inline std::function<double()> Clock;

bool Enabled();
std::string Device();
Path UserFile();
Path ShippedFile();
Path VariantFile();
Path ShippedVariantFile();
int Variants();

void Early();
void Begin(const Log& log = {});
void BeginVariants(const Log& log = {});
void Tick();
bool Done();
float Progress();
void StartTrace();
bool Tracing();
int Record();
int RecordAndStore();
void SaveVariants();
void Save(const Log& log, bool now);
void Write();
/// Forgets the lists, the warm-up and the trace of a client before: its device is gone, and its lists belong in its
/// own folder. Each client calls it as it starts. Whether tracing is allowed stays as it was.
void Forget();
/// Forgets everything, whether tracing is allowed too; for tests.
void Reset();

}  // namespace zq::ZqWarmup

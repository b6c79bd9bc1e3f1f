/*
 * Parses animated cursor files into frames, hot spots, step lengths and an optional step order,
 * then plays the animation of the current pointer state. Construction reads one file per state and
 * keeps what parses, so a missing or broken file costs just that state. The hook set by RunIn
 * passes the engine's time to Update, which advances at most one step a call and hands the frame
 * to the show callback. The static instance pointer joins the parts: Set and the frame hook do
 * nothing until a cursor exists.
 */
#include "UI/Kit/ZqCursor.h"

#include <algorithm>

#include "Base/Console.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Services/ZqFs.h"

namespace zq {
namespace {

// Cursors are small; a larger picture is a broken file, and must not make us allocate without end.
constexpr int MaxSide = 1024;

// All offsets count from the start of the icon chunk, not of the bitmap. Rows are copied in file
// order, without a flip.
Image ReadBitmap(ByteReader in, size_t at, int fallbackWidth, int fallbackHeight) {
    const uint32_t header = in.U32At(at);
    const int32_t width = in.I32At(at + 4) < 1 ? fallbackWidth : in.I32At(at + 4);
    // The stored height counts colour rows and mask rows together, so 64 means a picture 32 high.
    // A value below 2 would leave no row and takes the fallback.
    const int32_t height = in.I32At(at + 8) < 2 ? fallbackHeight : in.I32At(at + 8) / 2;
    const uint16_t bits = in.U16At(at + 14);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) throw DataError("unknown bit depth");
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide)
        throw DataError("a bitmap side is out of range");
    std::vector<Color32> palette;
    size_t rows = at + header;
    if (bits <= 8) {
        const int64_t used = in.I32At(at + 32);
        // A stored count below 1 means the full palette of the depth, 16 entries for 4 bits. The
        // result is at least 1, which the size() - 1 further down relies on.
        const int64_t count = used < 1 ? (int64_t(1) << bits) : std::min<int64_t>(used, 256);
        in.Seek(rows);
        palette.resize(in.CheckedCount(count, 4));
        for (Color32& colour : palette) {
            // Entries are stored as blue, green, red and a fourth byte that is ignored; the mask
            // sets the alpha later.
            const ByteView entry = in.View(4);
            colour = {entry[2], entry[1], entry[0], 255};
        }
        rows = in.Position();
    }
    // Rows are padded to whole 32-bit units: 10 pixels of 24 bits make 240 bits, (240 + 31) / 32 =
    // 8 units, so 32 bytes.
    const size_t rowBytes = (size_t(bits) * size_t(width) + 31) / 32 * 4;
    const size_t maskBytes = (size_t(width) + 31) / 32 * 4;
    Image picture(width, height);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const ByteView row = in.ViewAt(rows + size_t(y) * rowBytes, rowBytes);
        for (int x = 0; x < width; ++x) {
            Color32 pixel;
            if (bits <= 8) {
                const size_t bit = size_t(x) * bits;
                const uint8_t byte = row[bit / 8];
                // The leftmost pixel sits in the highest bits: with 4 bits, x = 0 takes the upper
                // half of the byte and x = 1 the lower.
                const int index = bits == 8   ? byte
                                  : bits == 4 ? (x % 2 == 0 ? byte >> 4 : byte & 15)
                                              : (byte >> (7 - x % 8)) & 1;
                pixel = palette[std::min(size_t(index), palette.size() - 1)];
            } else {
                const size_t start = size_t(x) * (bits / 8);
                pixel = {row[start + 2], row[start + 1], row[start], bits == 32 ? row[start + 3] : uint8_t(255)};
                anyAlpha |= bits == 32 && row[start + 3] != 0;
            }
            picture.At(x, y) = pixel;
        }
    }
    // A 32-bit picture whose alpha is zero throughout would be invisible, so it takes its alpha
    // from the mask, as the lower depths do. The mask follows the colour rows.
    if (!(bits == 32 && anyAlpha)) {
        const size_t mask = rows + size_t(height) * rowBytes;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t offset = mask + size_t(y) * maskBytes + size_t(x) / 8;
                // Past the end of the file the mask counts as clear.
                const bool clear = offset >= in.Size() || ((in.U8At(offset) >> (7 - x % 8)) & 1) == 0;
                picture.At(x, y).A = clear ? 255 : 0;
            }
        }
    }
    return picture;
}

}  // namespace

// Reads the first directory entry and ignores further ones. The hot spot comes from that entry
// too.
std::optional<std::pair<Image, Vec2i>> ZqCursor::ReadIcon(ByteView chunk) {
    const ByteReader in(chunk);
    if (in.U16At(4) == 0) return std::nullopt;
    // One byte cannot hold 256, so 0 stands for it.
    const int width = in.U8At(6) == 0 ? 256 : in.U8At(6);
    const int height = in.U8At(7) == 0 ? 256 : in.U8At(7);
    const Vec2i hot(in.U16At(10), in.U16At(12));
    const uint32_t size = in.U32At(14);
    const uint32_t offset = in.U32At(18);
    if (offset > chunk.size() || chunk.size() - offset < 8) return std::nullopt;
    // The clipped size serves the signature test and Image::Decode. The bitmap branch gets the
    // whole chunk, so too small a stated size does not cut it short.
    const ByteView data = chunk.subspan(offset, std::min<size_t>(size, chunk.size() - offset));
    // The stated size may be anything; the picture's own first bytes decide what it is.
    if (data.size() >= 2 && data[0] == 0x89 && data[1] == 0x50) return std::pair{Image::Decode(data), hot};
    return std::pair{ReadBitmap(ByteReader(chunk), offset, width, height), hot};
}

ZqCursor::Ani ZqCursor::Read(ByteView file) {
    if (file.size() <= 11 || file[0] != 'R' || file[8] != 'A') throw DataError("not an animated cursor");
    Ani ani;
    int32_t steps = 0;
    int32_t defaultRate = 6;
    std::vector<int32_t> rate;
    std::optional<std::vector<int32_t>> seq;
    // Walks the chunks between from and end, and calls itself for lists, whose children start
    // after a four-byte list type.
    const auto walk = [&](auto& self, size_t from, size_t end) -> void {
        ByteReader in(file.subspan(0, end));
        size_t at = from;
        while (at + 8 <= end) {
            const std::string_view tag = AsText(in.ViewAt(at, 4));
            const int32_t size = in.I32At(at + 4);
            const size_t data = at + 8;
            // A chunk claiming more than its container holds ends this level; frames read before
            // it are kept.
            if (size < 0 || size_t(size) > end - data) break;
            const ByteView body = file.subspan(data, size_t(size));
            if (tag == "LIST" && size >= 4) {
                self(self, data + 4, data + size_t(size));
            } else if (tag == "anih") {
                // A header too short for its default rate makes the file a broken one.
                steps = ByteReader(body).I32At(8);
                defaultRate = ByteReader(body).I32At(28);
            } else if (tag == "rate" || tag == "seq ") {
                std::vector<int32_t> values(size_t(size) / 4);
                for (size_t i = 0; i < values.size(); ++i)
                    values[i] = ByteReader(body).I32At(i * 4);
                if (tag == "rate") {
                    rate = std::move(values);
                } else if (!values.empty()) {
                    seq = std::move(values);
                }
            } else if (tag == "icon") {
                if (auto frame = ReadIcon(body)) {
                    ani.Frames.push_back(std::move(frame->first));
                    ani.Hot.push_back(frame->second);
                }
            }
            // Chunks start on even offsets, so a body of 5 bytes is followed by one byte of
            // padding.
            at = data + size_t(size) + size_t(size % 2);
        }
    };
    walk(walk, 12, file.size());
    if (ani.Frames.empty()) throw DataError("the cursor has no frame");
    // Without a sequence each frame gets at least one step length; the clamp stops a wild header
    // count from sizing the vector.
    const size_t count = seq ? seq->size() : std::max<size_t>(ani.Frames.size(), size_t(std::clamp(steps, 0, 4096)));
    ani.Rate.resize(count, defaultRate);
    // Steps beyond the stored rates keep the default, and surplus rates are dropped.
    for (size_t i = 0; i < count && i < rate.size(); ++i)
        ani.Rate[i] = rate[i];
    ani.Seq = std::move(seq);
    return ani;
}

ZqCursor& ZqCursor::Create(const Path& clientRoot, std::function<void(const Image&, Vec2i)> show) {
    if (Instance) return *Instance;
    // The one cursor lives for the rest of the process, like the scene object that holds it.
    return *new ZqCursor(clientRoot, std::move(show));
}

Subscription ZqCursor::RunIn(Engine& engine, InputSystem& input) {
    // The cursor outlives a run: what an earlier run showed it on may be gone.
    if (Instance) {
        // Clearing _shown as well makes the next Update restart the animation and show a frame at
        // once.
        Instance->_show = nullptr;
        Instance->_restore = nullptr;
        Instance->_shown.reset();
    }
    return engine.On(FramePhase::Update, [&engine, &input] {
        if (!Instance) return;
        // A windowless run animates without a picture to show it on.
        if (engine.IsHeadless()) {
            Instance->_show = nullptr;
            Instance->_restore = nullptr;
        } else if (!Instance->_show) {
            // Installed on the first frame that finds no callback, so the cursor may be created
            // after this call. Both references must outlive the subscription.
            Instance->_show = [&input](const Image& frame, Vec2i hot) { input.SetCursor(frame, hot); };
            Instance->_restore = [&input] { input.ResetCursor(); };
        }
        Instance->Update(engine.RealTime());
    });
}

void ZqCursor::Set(State state) {
    if (Instance) Instance->Current = state;
}

ZqCursor::ZqCursor(const Path& clientRoot, std::function<void(const Image&, Vec2i)> show, std::function<void()> restore)
    : _show(std::move(show)), _restore(std::move(restore)) {
    for (const auto& [state, name] : Files) {
        const Path file = clientRoot / "System" / "mouse" / std::string(name);
        if (!ZqFs::Exists(file)) continue;
        try {
            _animations.emplace(state, Read(ZqFs::ReadAllBytes(file)));
        } catch (const std::exception& error) {
            Console::Warning("[zq] cursor {0}: {1}", name, error.what());
        }
    }
    Instance = this;
}

// Just the instance in charge gives the pointer back; one replaced by a later instance leaves it
// alone.
ZqCursor::~ZqCursor() {
    if (Instance != this) return;
    Instance = nullptr;
    if (_restore) _restore();
}

const ZqCursor::Ani* ZqCursor::AnimationOf(State state) const {
    const auto found = _animations.find(state);
    return found == _animations.end() ? nullptr : &found->second;
}

int ZqCursor::Update(double now) {
    const Ani* ani = AnimationOf(Current);
    if (!ani) ani = AnimationOf(State::Basic);
    if (!ani) return -1;
    // A new state starts over: step -1 advances to 0 below, and a due time of 0 lets the frame
    // through without waiting.
    if (_shown != Current) {
        _shown = Current;
        _step = -1;
        _nextAt = 0;
    }
    if (now < _nextAt) return _frame;
    const int frames = int(ani->Frames.size());
    const int steps = std::max(1, ani->Seq ? int(ani->Seq->size()) : frames);
    _step = (_step + 1) % steps;
    // The clamp keeps a sequence entry that names a missing frame inside the list.
    _frame = ani->Seq ? std::clamp((*ani->Seq)[size_t(_step)], 0, frames - 1) : std::min(_step, frames - 1);
    if (_show) _show(ani->Frames[size_t(_frame)], ani->Hot[size_t(_frame)]);
    const int32_t jiffies = ani->Rate.empty() ? 1 : ani->Rate[std::min(size_t(_step), ani->Rate.size() - 1)];
    // The wait counts from now, so a slow frame delays the animation and skips no step. A length
    // of 6 waits 0.1 seconds.
    _nextAt = now + std::max(jiffies, 1) / 60.0;
    return _frame;
}

}  // namespace zq

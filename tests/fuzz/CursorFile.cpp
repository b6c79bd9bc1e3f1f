// Fuzzes: ui
// Any bytes are an animated cursor whose frames, hot spots and steps agree, or a refusal; none reads past its input.

#include <cstdlib>

#include "UI/Kit/ZqCursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zq::ByteView file(data, size);
    try {
        const zq::ZqCursor::Ani ani = zq::ZqCursor::Read(file);
        if (ani.Frames.empty() || ani.Frames.size() != ani.Hot.size()) std::abort();
        const size_t steps = ani.Seq ? ani.Seq->size() : ani.Frames.size();
        if (ani.Rate.size() < std::min<size_t>(steps, 1)) std::abort();
        for (const zq::Image& frame : ani.Frames) {
            if (frame.Width < 1 || frame.Height < 1 ||
                frame.Pixels.size() != size_t(frame.Width) * size_t(frame.Height)) {
                std::abort();
            }
        }
    } catch (const std::exception&) {
        // A refusal is a fine answer for broken bytes.
    }
    return 0;
}

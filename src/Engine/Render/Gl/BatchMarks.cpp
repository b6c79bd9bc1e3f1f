#include "Engine/Render/Gl/BatchMarks.h"

namespace zq {

void BatchMarks::Keep() {
    Mark mark{.Probe = _device.Sync(), .Hold = nullptr};
    // Nothing is drawn between the two, so the hold is on the probe's fence.
    mark.Hold = _device.Sync();
    _marks.push_back(mark);
}

void BatchMarks::ReleaseFinished() {
    // Batches finish in the order they were sent: the newest done one proves every older one done.
    for (size_t index = _marks.size(); index-- > 0;) {
        Mark& mark = _marks[index];
        if (mark.Probe && !_device.IsDone(mark.Probe)) continue;
        // A done probe has let go of its fence; the hold still has it, so it goes only with a later mark.
        if (mark.Probe) {
            _device.Delete(mark.Probe);
            mark.Probe = nullptr;
        }
        for (size_t older = 0; older < index; ++older) {
            Release(_marks[older]);
        }
        _marks.erase(_marks.begin(), _marks.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
}

void BatchMarks::ReleaseAllButNewest() {
    if (_marks.size() < 2) return;
    for (size_t older = 0; older + 1 < _marks.size(); ++older) {
        Release(_marks[older]);
    }
    _marks.erase(_marks.begin(), _marks.end() - 1);
}

void BatchMarks::Release(Mark& mark) {
    if (mark.Probe) _device.Delete(mark.Probe);
    if (mark.Hold) _device.Delete(mark.Hold);
    mark = {};
}

}  // namespace zq

#pragma once

#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace zq {

struct LoginFeatures;
struct MapFeatures;
struct RunFeatures;

/// Where the features of one list stand, by their type. Each feature of a list signs in here as it is made, so the
/// list in `Features.h` stays the only place that names them.
class FeatureIndex {
public:
    template <class F>
    void Add(F& feature) {
        _entries.push_back({Key<F>(), &feature});
    }
    /// The feature of type `F`, or null when the list holds none.
    template <class F>
    F* Find() const {
        for (const auto& [key, feature] : _entries) {
            if (key == Key<F>()) return static_cast<F*>(feature);
        }
        return nullptr;
    }

private:
    // One address per type, the same in every unit, and known without the type's definition.
    template <class F>
    static const void* Key() {
        static constexpr char key = 0;
        return &key;
    }

    std::vector<std::pair<const void*, void*>> _entries;
};

/// A feature as its list holds it: the feature itself, signed in to the list's index once it is made, under its own
/// type and under each of the small interfaces `Seen` that it answers. It is the feature, so the list hands it on and
/// its users call it as they would the feature.
template <class F, class... Seen>
struct Listed : F {
    static_assert(!std::is_final_v<F>, "a feature of a list signs in through this derived type, so it is not final");

    template <class... Args>
    explicit Listed(FeatureIndex& index, Args&&... args) : F(std::forward<Args>(args)...) {
        index.Add<F>(*this);
        (index.Add<Seen>(*this), ...);
    }
};

// The index of each list; the controller's unit answers.
const FeatureIndex& IndexOf(const RunFeatures& features);
const FeatureIndex& IndexOf(const LoginFeatures& features);
const FeatureIndex& IndexOf(const MapFeatures& features);

/// A feature of the run's, a login's or a map entry's list, by its type, for tests and tours: they include the
/// header of the feature that they use and this, not the lists, so that editing one feature's header rebuilds only
/// its own users. Features never reach each other this way; they are handed what they need.
template <class F, class List>
F& FeatureOf(List& features) {
    F* feature = IndexOf(features).template Find<F>();
    if (!feature) throw std::logic_error("the list holds no feature of that type");
    return *feature;
}

}  // namespace zq

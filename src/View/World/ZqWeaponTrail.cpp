/*
 * Draws the ribbon behind a swinging weapon. In LateUpdate, Track switches the strip on or off
 * from the rig's motion and event serials, FindDummies looks up the two blade nodes when model or
 * weapon changed, the strip takes a sample or moves its head, and Render copies the result into a
 * mesh. Blade points are kept in the space of Root, where the ribbon object also hangs. That
 * object is not part of the character, so it is made on first use and destroyed together with this
 * component.
 */
#include "View/World/ZqWeaponTrail.h"

#include <algorithm>

#include "Base/Text.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/World/FxPort.h"

namespace zq {
namespace {

constexpr std::pair<std::string_view, int> Codes[] = {
    {"TSWORD", 1},    {"DSWORD", 2}, {"RKNIFE", 3}, {"TKNIFE", 4}, {"RKNIFETHROW", 5}, {"RAXE", 6},    {"TAXE", 7},
    {"RAXETHROW", 8}, {"DAXE", 9},   {"RMACE", 10}, {"TMACE", 11}, {"RSTAFF", 12},     {"TSTAFF", 13}, {"TSPEAR", 14},
};

}  // namespace

int ZqWeaponTrail::WeaponCode(std::string_view kind) {
    // 0 stands for no weapon. It differs from the negative code that LateUpdate takes to mean the
    // weapon has not been looked up yet.
    if (kind.empty() || EqualsIgnoreCase(kind, "NONE")) return 0;
    for (const auto& [word, code] : Codes) {
        if (EqualsIgnoreCase(kind, word)) return code;
    }
    // Unlike the effect table's weapon lookup, an unknown kind here is its own code, which leaves no trail.
    return 15;
}

std::string ZqWeaponTrail::EntityGlb(int code) {
    // Codes 0 to 5 give the first shape, 6 to 13 the second, and all above the third. Codes
    // without a trail get a path as well, so callers ask HasTrail first.
    const char* shape = code < 6 ? "cutting" : code <= 13 ? "blowing" : "stabbing";
    return std::string("mesh/effect/weapon/d_act/atk_trace/") + shape + "/trace.glb";
}

Handle<ZqWeaponTrail> ZqWeaponTrail::Attach(CharacterView* view) {
    // Only a rig with a race gets a trail; battle units have none and receive an empty handle. A
    // second call returns the component that is already there.
    if (!view || !view->Rig() || view->Rig()->Race.empty()) return {};
    Handle<ZqWeaponTrail> trail = view->GetNode().Get<ZqWeaponTrail>();
    if (!trail) trail = view->GetNode().Add<ZqWeaponTrail>();
    trail->_view = view;
    return trail;
}

void ZqWeaponTrail::SkillStart(CharacterView* caster) {
    if (!caster) return;
    if (const Handle<ZqWeaponTrail> trail = caster->GetNode().Get<ZqWeaponTrail>()) trail->Switch(true);
}

void ZqWeaponTrail::Switch(bool on) {
    // Switching on is refused while trails are disabled or effects are low; switching off always
    // goes through, and the strip then runs out over its remaining samples.
    Strip.SetOn(on && Enabled && !FxPort::Low(), Tick);
}

int ZqWeaponTrail::Order() const {
    return int(LateOrder::Trails);
}

void ZqWeaponTrail::Track(const CharacterRig& rig) {
    // A new motion also takes over the event serial, so hits counted before it do not end the new
    // trail. A motion that is neither an attack, a loop nor a death changes nothing here, which
    // lets a trail begun by SkillStart go on.
    if (rig.MotionSerial != _motion) {
        _motion = rig.MotionSerial;
        _event = rig.EventSerial;
        if (rig.Dead() || rig.LoopMotion()) {
            Switch(false);
        } else if (rig.NormalAttack) {
            Switch(true);
        }
    }
    if (rig.EventSerial != _event) {
        const int previous = _event;
        _event = rig.EventSerial;
        // The ribbon stops growing at the first hit frame of a plain attack.
        if (previous >= 0 && rig.NormalAttack) Switch(false);
    }
}

bool ZqWeaponTrail::OnWeapon(const Node& node) const {
    // Climbs from the node's parent up to and including the model. The nearest match decides: the
    // left hand or part5 means no, the right hand or part6 means yes, and no match means no.
    const NodeHandle stop = _model ? _model->Parent() : NodeHandle();
    for (NodeHandle at = node.Parent(); at && at != stop; at = at->Parent()) {
        if (at->Name == "part5" || at->Name.starts_with("Bip01 L ")) return false;
        if (at->Name == "part6" || at->Name.starts_with("Bip01 R ")) return true;
    }
    return false;
}

void ZqWeaponTrail::FindDummies() {
    // These three values are what LateUpdate compares against. They are stored even when the
    // search finds nothing, so a weapon without a trail is not searched for again each frame.
    _model = _view ? _view->Model() : NodeHandle();
    _weapon = _view && _view->Rig() ? _view->Rig()->Weapon : std::string();
    _kind = WeaponCode(_weapon);
    _a = _b = {};
    if (!_model || !HasTrail(_kind)) return;
    MaterialOf(_kind);
    _model->Visit(
        [&](Node& node) {
            // The first effect1 on the weapon that has an effect2 under the same parent wins, and
            // later ones are ignored. Both handles are set together, so there is never half a
            // pair.
            if (_b || !EqualsIgnoreCase(node.Name, "effect1") || !OnWeapon(node) || !node.Parent()) return;
            NodeHandle partner;
            node.Parent()->Visit(
                [&](Node& below) {
                    if (!partner && EqualsIgnoreCase(below.Name, "effect2")) partner = below;
                },
                Search::All);
            if (!partner) return;
            _b = node;
            _a = partner;
        },
        Search::All);
}

MaterialPtr ZqWeaponTrail::MaterialOf(int code) const {
    return FxPort::TemplateMaterial ? FxPort::TemplateMaterial(EntityGlb(code)) : nullptr;
}

Vec3 ZqWeaponTrail::InRoot(const Node& node) const {
    return Root ? Root->InverseTransformPoint(node.Position()) : node.Position();
}

void ZqWeaponTrail::LateUpdate() {
    if (!_view) _view = GetNode().Get<CharacterView>();
    const Handle<CharacterRig> rig = _view ? _view->Rig() : Handle<CharacterRig>();
    if (!rig) {
        Hide();
        return;
    }
    // Runs even while trails are disabled, so the serials stay current and an attack begun
    // meanwhile is not taken for a new one later.
    Track(*rig);
    if (!Enabled || FxPort::Low()) {
        Strip.Clear();
        Hide();
        return;
    }
    const double now = GetScene().Time.Unscaled;
    // The blade nodes may turn up after the weapon name does. While they are missing, the search
    // is repeated once a second at most, as it walks the whole model.
    const bool missing = HasTrail(_kind) && (!_a || !_b);
    if (_view->Model() != _model || rig->Weapon != _weapon || _kind < 0 || (missing && now >= _retry)) {
        FindDummies();
        _retry = now + 1;
    }
    const float dt = GetScene().Time.Delta;
    if (Strip.Sampling() && _a && _b) {
        const Vec3 a = InRoot(*_a), b = InRoot(*_b);
        _acc += dt;
        // At most one sample per tick whatever the frame rate; between them only the head follows the blade.
        if (dt >= Tick || _acc >= 0.01665f) {
            Strip.Commit(a, b, std::max(dt, Tick));
            // At most one tick of leftover time is kept, so a long frame cannot lead to a burst of
            // samples afterwards.
            _acc = std::clamp(_acc - Tick, 0.0f, Tick);
        } else {
            Strip.Refresh(a, b);
        }
    } else if (!Strip.Sampling()) {
        _acc = 0;
    }
    Render();
}

void ZqWeaponTrail::Render() {
    // Without a camera to measure from, the ribbon counts as near and is drawn.
    bool near = true;
    if (CameraNode) {
        if (const NodeHandle camera = CameraNode()) {
            const Vec3 eye = Root ? Root->InverseTransformPoint(camera->Position()) : camera->Position();
            near = glm::distance(eye, InRoot(GetNode())) <= MaxCameraUnits;
        }
    }
    const MaterialPtr material = HasTrail(_kind) ? MaterialOf(_kind) : nullptr;
    if (near && material) {
        const int v = Strip.Draw(_pos, _col, _uv);
        if (v > 3) {
            EnsureObject();
            MeshData& data = _mesh->Edit();
            data.Positions.assign(_pos.begin(), _pos.begin() + v);
            data.Colors.assign(_col.begin(), _col.begin() + v);
            data.Uv0.assign(_uv.begin(), _uv.begin() + v);
            data.Normals.clear();
            std::vector<uint32_t>& tris = data.Submeshes.at(0);
            tris.clear();
            // Vertices come in pairs across the ribbon, and each further pair closes a quad of two
            // triangles. The first quad is 0, 1, 2 and 1, 3, 2; the next is 2, 3, 4 and 3, 5, 4.
            for (uint32_t i = 3; i < uint32_t(v); i += 2)
                tris.insert(tris.end(), {i - 3, i - 2, i - 1, i - 2, i, i - 1});
            _mr->Materials = {material};
            // The ribbon's fade lives in its vertex colours.
            _mr->Properties.SetFloat("_UseVC", 1);
            if (FxPort::QualityProps) FxPort::QualityProps(_mr->Properties);
            _go->SetActive(true);
            ++Drawn;
            return;
        }
    } else if (Strip.Life == 0) {
        // The output is thrown away. The call is made because Draw resets Count once Life is 0;
        // without it an unseen trail would keep its old points and join them to the next swing.
        Strip.Draw(_pos, _col, _uv);
    }
    Hide();
}

void ZqWeaponTrail::EnsureObject() {
    if (_go) return;
    // A root that went with its world leaves the ribbon at the top of the scene rather than nowhere.
    _go = GetScene().Create("Weapon trail " + GetNode().Name, Root ? Root : NodeHandle());
    _go->SetLayer(GetNode().Layer());
    MeshData data;
    // Render fills submesh 0 through at(), which would throw if this empty one were not there.
    data.Submeshes.emplace_back();
    _mesh = Mesh::Create("weapon trail", std::move(data));
    _mr = _go->Add<MeshRenderer>(_mesh, MaterialPtr());
    _mr->Shadows = ShadowCasting::Off;
    _mr->ReceivesShadows = false;
    ++Created;
}

void ZqWeaponTrail::Hide() {
    if (_go && _go->IsActive()) _go->SetActive(false);
}

void ZqWeaponTrail::OnDestroy() {
    // The ribbon hangs under Root or at the top of the scene, so it would outlive the character if
    // it were not destroyed here.
    if (_go) _go->Destroy();
    _mesh.reset();
}

}  // namespace zq

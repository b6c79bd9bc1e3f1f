#pragma once

#include <memory>

#include "Base/Signal.h"

namespace zq {

class CastEntry;
class ItemUser;
class LoginContext;
class WindowsFeature;
class ZqSfList;
class ZqWindows;

/// The skill and force lists of one login: made with the play windows, refreshed with them, casting through the cast
/// entry and using a force item dropped on the force list. A feature of the login.
class SfListsFeature {
public:
    SfListsFeature(LoginContext& login, WindowsFeature& windows, CastEntry& cast, ItemUser& use);
    ~SfListsFeature();
    SfListsFeature(const SfListsFeature&) = delete;
    SfListsFeature& operator=(const SfListsFeature&) = delete;

    ZqSfList* Skills() const { return _skills.get(); }
    ZqSfList* Forces() const { return _forces.get(); }

private:
    void Make(ZqWindows& windows);

    LoginContext& _login;
    WindowsFeature& _windows;
    CastEntry& _cast;
    ItemUser& _use;
    std::unique_ptr<ZqSfList> _skills;
    std::unique_ptr<ZqSfList> _forces;
};

}  // namespace zq

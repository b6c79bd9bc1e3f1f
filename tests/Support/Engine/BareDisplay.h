#pragma once

#include <optional>
#include <string>

namespace zq {

/// An X display of its own with no window manager, for as long as the object lives: a window asked to go full screen
/// stays as it was made, and input reaches the window under the pointer. Down when the machine has no Xvfb.
class BareDisplay {
public:
    /// `screen` as Xvfb takes it, such as "1280x720x24".
    explicit BareDisplay(const std::string& screen);
    ~BareDisplay();
    BareDisplay(const BareDisplay&) = delete;
    BareDisplay& operator=(const BareDisplay&) = delete;

    bool Up() const { return _pid != 0; }
    /// As DISPLAY names it, such as ":90".
    const std::string& Name() const { return _name; }

private:
    int _pid = 0;
    std::string _name;
};

/// Sets a variable of the process for the scope, and puts back what it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

}  // namespace zq

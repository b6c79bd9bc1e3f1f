/*
 * Turns mouse and keyboard calls into XTest requests on an X display, and reads the screen back as
 * an image. Text and named keys become keysyms first and then keycodes. A display that could not
 * be opened leaves a null pointer, which turns the input calls into no-ops and gives an empty
 * picture. Requests may wait in Xlib's buffer, so a sequence of input ends with the call that
 * syncs.
 */
#include "Support/e2e/RealDesk.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace zq {
namespace {

// The header keeps the display as a void pointer, so its users do not need Xlib's headers.
Display* Of(void* display) {
    return static_cast<Display*>(display);
}

}  // namespace

RealDesk::RealDesk(const std::string& display) {
    Display* opened = XOpenDisplay(display.c_str());
    int event = 0, error = 0, major = 0, minor = 0;
    // Without the XTest extension no input can be faked, so such a display counts as not open.
    if (opened && !XTestQueryExtension(opened, &event, &error, &major, &minor)) {
        XCloseDisplay(opened);
        opened = nullptr;
    }
    _display = opened;
}

RealDesk::~RealDesk() {
    if (_display) XCloseDisplay(Of(_display));
}

void RealDesk::MoveTo(Vec2i point) {
    if (_display) XTestFakeMotionEvent(Of(_display), 0, point.x, point.y, CurrentTime);
}

void RealDesk::Press(int button) {
    if (_display) XTestFakeButtonEvent(Of(_display), unsigned(button), True, CurrentTime);
}

void RealDesk::Release(int button) {
    if (_display) XTestFakeButtonEvent(Of(_display), unsigned(button), False, CurrentTime);
}

void RealDesk::Click(int button) {
    Press(button);
    Release(button);
}

void RealDesk::Key(unsigned long symbol) {
    if (!_display) return;
    const KeyCode code = XKeysymToKeycode(Of(_display), KeySym(symbol));
    // Keycode 0 means that no key of the current keyboard map gives this symbol, and the call does
    // nothing.
    if (code == 0) return;
    XTestFakeKeyEvent(Of(_display), code, True, CurrentTime);
    XTestFakeKeyEvent(Of(_display), code, False, CurrentTime);
}

void RealDesk::Type(std::string_view text) {
    for (const char character : text) {
        // A capital is its small letter's key under Shift, as a hand types it.
        const bool capital = character >= 'A' && character <= 'Z';
        // Keysym names of letters and digits are the characters themselves, so 'Q' becomes the
        // name "q" and '7' stays "7".
        const char name[2] = {capital ? char(character - 'A' + 'a') : character, 0};
        const KeyCode shift = _display ? XKeysymToKeycode(Of(_display), XStringToKeysym("Shift_L")) : 0;
        if (capital && shift) XTestFakeKeyEvent(Of(_display), shift, True, CurrentTime);
        // The space key goes by the name "space", not by the character.
        Key(character == ' ' ? XStringToKeysym("space") : XStringToKeysym(name));
        if (capital && shift) XTestFakeKeyEvent(Of(_display), shift, False, CurrentTime);
    }
}

void RealDesk::Tap(const std::string& key) {
    Key(XStringToKeysym(key.c_str()));
}

// The key stays down after this returns, until Let is called with the same name.
void RealDesk::Hold(const std::string& key) {
    if (!_display) return;
    if (const KeyCode code = XKeysymToKeycode(Of(_display), XStringToKeysym(key.c_str())))
        XTestFakeKeyEvent(Of(_display), code, True, CurrentTime);
}

void RealDesk::Let(const std::string& key) {
    if (!_display) return;
    if (const KeyCode code = XKeysymToKeycode(Of(_display), XStringToKeysym(key.c_str())))
        XTestFakeKeyEvent(Of(_display), code, False, CurrentTime);
}

Image RealDesk::Picture() const {
    if (!_display) return {};
    Display* display = Of(_display);
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, root, &attributes)) return {};
    XImage* shot =
        XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!shot) return {};
    Image picture(attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            // Reads the pixel as 8 bits each of red, green and blue from the top down: 0x336699
            // gives 51, 102, 153.
            const unsigned long pixel = XGetPixel(shot, x, y);
            // X counts rows from the top and the picture from the bottom, so in a screen 600 high
            // row 0 lands in row 599.
            picture.At(x, attributes.height - 1 - y) = {uint8_t(pixel >> 16 & 0xFF), uint8_t(pixel >> 8 & 0xFF),
                                                        uint8_t(pixel & 0xFF), 255};
        }
    }
    XDestroyImage(shot);
    return picture;
}

void RealDesk::Send() {
    // XSync flushes the buffer and waits for the server to handle it. False keeps events already
    // queued.
    if (_display) XSync(Of(_display), False);
}

}  // namespace zq

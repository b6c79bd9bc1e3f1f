#include "App/Shell/ClientUsage.h"

#include "Platform/Launch.h"

namespace zq {

std::string_view ClientUsage() {
    return R"(usage: zqclient [OPTIONS]

Opens the game at its login page. Settings, logs and caches live in the user's folders unless --home says otherwise.

  --help, -h              print this and exit
  --data DIR              the game folder, which holds ZqData/ and Assets/ (default: beside the program)
  --home DIR              keep settings, logs and caches under DIR
  --size WxH              the window's size, for this run only
  --headless              no window and no picture
  --phone                 behave as on a phone: the launcher first, touch controls, content in the app folder
  --developer             run as inside the development editor
  --fixed-step            every clock advances 1/60 s a frame

  -zqHost HOST -zqPort N  the login server (ZQ_HOST and ZQ_PORT say the same)
  -zqAccount NAME         the account (ZQ_ACCOUNT)
  -zqPassword PW          the password (ZQ_PASSWORD)
  -zqChar NAME            the character to enter with (ZQ_CHAR)
  -zqAuto                 log in, choose the first world and enter by itself (ZQ_AUTO=1)
  -zqQuitAfter SECONDS    log out and quit that long after first reaching the world
  -zqShot FILE.png        save a picture of the screen just before that quit
  -zqRelay URL            connect through a web relay, with the play ticket in ZQ_PLAY_TICKET
  -zqLang CODE            the language of the interface, such as en or uk
  -zqTouch                play by touch on the desktop, as on a phone
  -zqGamepad              play with a gamepad on the desktop
  -zqNetTrace             log every frame sent and received (ZQ_NET_TRACE=1)
  -zqBootstrap            start with the launcher on the desktop too
  -zqPortalUrl URL        the site that the launcher signs in on, downloads from and plays through
  -zqDistUrl URL          another download folder for the launcher
  -zqContentDir DIR       where the launcher installs the game on the desktop
)";
}

bool WantsUsage(const Launch& launch) {
    return launch.HasArgument("--help") || launch.HasArgument("-h");
}

}  // namespace zq

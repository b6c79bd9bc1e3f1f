/*
 * Holds the help text of the command line and the test that decides whether to print it. RunClient
 * asks WantsUsage before it does anything else, writes the text to stdout and returns 0, so help
 * needs no engine, settings file or game content. The two functions share no state and can be
 * called in any order. The text is plain data that parses nothing: an option works where its
 * argument is read, and a change there shows in the help only once it is written here as well.
 */
#include "App/Shell/ClientUsage.h"

#include "Platform/Launch.h"

namespace zq {

// The view covers a string literal, which lives as long as the program, so a caller may keep it.
// RunClient passes only data() to fputs, which reads up to a terminating zero and not up to the
// view's size. The literal supplies that zero; a view that ends inside a longer text would print
// beyond its end, and a view of a local std::string would dangle on return. RunClient's own error
// messages also name --data and --headless, so a renamed option has to change there too.
std::string_view ClientUsage() {
    // Everything between the outer parentheses is printed as it stands, indentation and line
    // breaks included. The text starts right behind the opening one, so that no blank line comes
    // first, and closes on a line of its own, because fputs adds no final line break. A closing
    // parenthesis directly followed by a double quote would end the literal early. Descriptions
    // start after 26 characters: two of indent, up to 22 of option, as in "-zqHost HOST -zqPort
    // N", and at least two of gap. A longer option has its description on the line below.
    return R"(usage: zqclient [OPTIONS]

Opens the game at its login page. Settings, logs and caches live in the user's folders unless --home says otherwise.

  --help, -h              print this and exit
  --data DIR              the game folder, which holds ZqData/ and Assets/ (default: beside the program)
  --home DIR              keep settings, logs and caches under DIR
  --size WxH              the window's size, for this run only
  --phone                 behave as on a phone: the launcher first, touch controls, content in the app folder
  --developer             run as inside the development editor

Playing:
  -zqHost HOST -zqPort N  the login server (ZQ_HOST and ZQ_PORT say the same)
  -zqAccount NAME         the account (ZQ_ACCOUNT)
  -zqPassword PW          the password (ZQ_PASSWORD)
  -zqChar NAME            the character to enter with (ZQ_CHAR)
  -zqRace N               the race and sex that character creation starts on, 0 to 4 (ZQ_CREATE_RACE)
  -zqAuto                 log in, choose the first world and enter by itself (ZQ_AUTO=1); a login that fails,
                          a server that cannot be reached or a character that cannot be made or let in ends the
                          run with exit code 1, the reason in the log
  -zqSite URL             the operator's site, for votes, news and the other pages the game opens (ZQ_SITE)
  -zqRelay URL            connect through a web relay, with the play ticket in ZQ_PLAY_TICKET
  -zqLang CODE            the language of the interface, such as en or uk
  -zqTouch                play by touch on the desktop, as on a phone
  -zqGamepad              play with a gamepad on the desktop
  -zqOldCashShop          the classic cash shop window, with pages, in place of the list
  -zqModernMaterials 0|1  the characters' modern materials off or on, whatever the options say
  -zqNoAnimus             no animus companion (ZQ_FEATURE_ANIMUS=0)
  -zqUnits                the battle units (ZQ_FEATURE_UNITS=1)
  -zqField, -zqNoField    the field works (mining, miners, machines) on or off
  -zqAssets DIR           another folder of the game's models and pictures (ZQ_ASSETS)
  -zqClientData DIR       another folder of the game's tables (ZQ_CLIENT_DATA)
  -zqAssetsNoFallback     use no fallback folder for missing assets (ZQ_ASSETS_NO_FALLBACK=1)

The launcher:
  -zqBootstrap            start with the launcher on the desktop too
  -zqPortalUrl URL        the site that the launcher signs in on, downloads from and plays through
  -zqDistUrl URL          another download folder for the launcher
  -zqNoSignIn             with -zqDistUrl, download without signing in
  -zqContentDir DIR       where the launcher installs the game on the desktop
  -zqLauncher             started by the launcher: play at once
  -zqNoLauncher           never hand over to the launcher program

For tests, tours and benches (their checks write to DIR; ADMIN is the test server's console port):
  --headless              no window and no picture
  --fixed-step            every clock advances 1/60 s a frame
  -zqQuitAfter SECONDS    log out and quit that long after first reaching the world
  -zqShot FILE.png        save a picture of the screen just before that quit
  -zqNetTrace             log every frame sent and received (ZQ_NET_TRACE=1)
  -zqFrameLog FILE        log slow frames, a summary a minute and the percentiles (-zqFrameLogMs, -zqFrameLogFps,
                          -zqFrameLogVsync tune it)
  -zqObjLog, -zqAssetLog FILE, -zqLangReport FILE
                          log the loaded objects, the assets read, the texts missing in the language
  -zqNoEntities           load the world without its objects
  -zqLoadLegacy           load models without deferring
  -zqVoiceOn              voice chat on at start, its consent given
  -zqVoiceTest DIR        the voice test run (-zqVoiceTestRole, -zqVoiceTestPeer, -zqVoiceRelay, -zqVoiceTone,
                          -zqVoiceControl)
  -zqLobbyShots DIR       the lobby tour (-zqLangShots with -zqLang for every language page, -zqLobbyCheck,
                          -zqLobbyPlant early)
  -zqItemQa DIR           the item tour (-zqItemQaAdmin ADMIN, -zqItemQaRace N)
  -zqStackQa DIR          the item-stack tour (-zqStackQaAdmin, -zqStackQaRole main|peer|old, -zqStackQaPeer NAME,
                          -zqStackQaTrunkPassword, -zqStackQaTrunkAnswer)
  -zqTeleportQa DIR       the town-return tour (-zqTeleportQaAdmin, -zqTeleportQaRace)
  -zqArmorQa DIR          the armour tour (-zqArmorQaAdmin, -zqArmorQaMeet DIR, -zqArmorQaRole observer|look,
                          -zqArmorQaWatch NAME, -zqArmorQaMinutes, -zqArmorQaRace, -zqArmorQaPlant bare)
  -zqLoadBench DIR        the loading bench (-zqLoadShop, -zqLoadFight, -zqLoadNoPortal, -zqLoadPortalTo, -zqLoadStrip,
                          -zqLoadPlant shut)
  -zqBetaTour DIR         the beta tour (-zqBetaAdmin, -zqBetaName, -zqBetaTag, -zqBetaPeer NAME, -zqBetaRace N,
                          -zqBetaMixed, -zqBetaPhase prefs_set|prefs_check)
  -zqKeyCheck DIR         the keyboard-shortcut check (-zqKeyCheckAdmin, -zqKeyCheckPlant outside)
  -zqMorningQa DIR        the morning smoke run (-zqMorningQaAdmin, -zqMorningQaRole main|second,
                          -zqMorningQaOnly kick)
  -zqMasteryQa DIR        the mastery tour (-zqMasteryQaAdmin, -zqMasteryQaPhase hq|field|exp,
                          -zqMasteryQaPlant half)
  -zqSoak DIR             the soak run (-zqSoakMode, -zqSoakTag, -zqSoakAdmin, -zqSoakMinutes, -zqSoakCount,
                          -zqSoakRace, -zqSoakClass, -zqSoakShots, -zqSoakDump, -zqSoakStaff, -zqSoakForce,
                          -zqSoakSupport, -zqSoakStream, -zqSoakThrottle, -zqSoakPlant still)
  -zqShipQa DIR           the ship tour (-zqShipQaAdmin, -zqShipQaTag, -zqShipQaPlant still)
  -zqNpcQa DIR            the NPC menu tour (-zqNpcQaAdmin, -zqNpcQaItem CODE, -zqNpcQaFrom, -zqNpcQaTag)
  -zqCashQa DIR           the cash shop tour
  -zqCombineQa DIR        the combine tour (-zqCombineQaAdmin, -zqCombineQaRace)
  -zqMailQa DIR           the mail and auction tour (-zqMailQaAdmin, -zqMailQaRole seller|buyer|settle,
                          -zqMailQaPeer NAME)
  -zqPhysBench FILE       the cosmetic physics bench
  -zqEnvBench FILE        the environment bench (-zqBenchOut FILE, -zqBenchShots DIR, -zqBenchModes, -zqBenchSeconds,
                          -zqBenchMove, -zqBenchUi, -zqBenchRenderers, -zqBenchPlant, -zqOnly SPOT, -zqSmoke,
                          -zqFlicker, -zqFlickerLong, -zqFlickerState), with visual QA (-zqVisualQA, -zqQaModes,
                          -zqQaSettle, -zqQaFly), the glint watch (-zqGlints, -zqGlintSeconds, -zqGlintTerms,
                          -zqGlintNaN) or the ghost passes (-zqGhosts, -zqGhostFrames)
)";
}

// Either spelling is enough, and each is looked up by itself. RunClient calls this before it
// replaces a phone's arguments with those that ZqBootstrapArgs gathers, so a help option that
// arrives only that way comes too late for this test. The early call also keeps help available
// where the run would end otherwise: before a hand-over to the launcher, and before a damaged key
// file or missing content ends it with code 2.
bool WantsUsage(const Launch& launch) {
    return launch.HasArgument("--help") || launch.HasArgument("-h");
}

}  // namespace zq

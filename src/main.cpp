/*
 * Runs the client with the tour's hooks, after storing the command line as the current launch; a
 * standard exception ends it with a stderr line and exit code 1.
 */
#include <cstdio>
#include <exception>

#include "Platform/CrashTrace.h"
#include "Platform/Device.h"
#include "Platform/Launch.h"
#include "Tours/ZqTours.h"

int main(int argc, char** argv) {
    zq::TraceCrashes();
    zq::LimitAllocatorArenas();
    try {
        zq::Launch::Current() = zq::Launch::FromProcess(argc, argv);
        return zq::RunClient(zq::TourHooks());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "zqclient: %s\n", failure.what());
        return 1;
    }
}

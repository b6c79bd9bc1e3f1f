#include <cstdio>
#include <exception>

#include "App/Shell/ClientMain.h"
#include "Platform/Launch.h"

int main(int argc, char** argv) {
    try {
        zq::Launch::Current() = zq::Launch::FromProcess(argc, argv);
        return zq::RunClient();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "zqclient: %s\n", failure.what());
        return 1;
    }
}

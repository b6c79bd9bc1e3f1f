#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "content/Generate.h"

int main(int argc, char** argv) {
    constexpr int Failed = 1;
    constexpr int Misused = 2;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const bool namesSource = arguments.size() == 4 && arguments[2] == "--source";
    if ((arguments.size() != 2 && !namesSource) || arguments[0] != "generate") {
        fmt::print(stderr, "usage: zqcontent generate OUT [--source FOLDER]\n");
        return Misused;
    }
    try {
        zq::content::Workshop shop(namesSource ? arguments[3] : "devkit/content/game", arguments[1]);
        zq::content::GenerateGame(shop);
        fmt::print("{} files, {} MB\n", shop.FilesWritten(), shop.BytesWritten() >> 20);
        return 0;
    } catch (const std::exception& error) {
        fmt::print(stderr, "zqcontent: {}\n", error.what());
        return Failed;
    }
}

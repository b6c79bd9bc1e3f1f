// The part of ZqField that names the game text for each result code of the field works.

#include "Game/Tables/ZqField.h"

namespace zq::ZqField {
namespace {

/// A run of codes whose texts follow each other too.
struct TextRun {
    int FirstCode;
    int LastCode;
    int32_t FirstText;
};

constexpr TextRun One(int code, int32_t text) {
    return {code, code, text};
}

constexpr TextRun TowerTexts[] = {{1, 11, 1249}, {13, 16, 1260}, One(21, TowerObjNearText), One(195, 3229)};
constexpr TextRun TrapTexts[] = {{1, 11, 1265}, {13, 16, 1276}, One(18, 3231), One(19, 3102), {21, 22, 3232}};
constexpr TextRun MineTexts[] = {
    {1, 10, 1236}, {12, 13, 1246}, One(14, 0),    {15, 16, 2652}, One(17, 2649), One(18, 2648),
    One(20, 2650), One(21, 2655),  One(23, 2651), One(24, 2654),  One(25, 2656), One(26, 2922),
};
constexpr TextRun SelectClassTexts[] = {One(0, 0), {1, 5, 1401}};
constexpr TextRun InitClassTexts[] = {{0, 3, 2065}, {4, 5, 2155}, {6, 7, 2763}, One(11, 3122)};

int32_t TextOf(std::span<const TextRun> runs, int code, int32_t otherwise) {
    for (const TextRun& run : runs) {
        if (code >= run.FirstCode && code <= run.LastCode) return run.FirstText + code - run.FirstCode;
    }
    return otherwise;
}

}  // namespace

int32_t TowerErrorText(int code) {
    return TextOf(TowerTexts, code, 1264);
}

int32_t TrapErrorText(int code) {
    return TextOf(TrapTexts, code, 1280);
}

int32_t MineErrorText(int code) {
    return TextOf(MineTexts, code, 1248);
}

int32_t SelectClassText(int code) {
    return TextOf(SelectClassTexts, code, 718);
}

int32_t InitClassText(int code) {
    return TextOf(InitClassTexts, code, 2069);
}

}  // namespace zq::ZqField

#include <gtest/gtest.h>

#include "Base/Json.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Files.h"
#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {
namespace {

/// Puts the sample game's language tables into the fixture's data folder, from its `ZqData` folder `game`.
void WriteSampleLanguages(UiFixture& ui, const Path& game) {
    for (const char* file : {"en.json", "uk.json", "data.en.json", "data.uk.json", "languages.json"})
        ui.Data.Write(std::string("lang/") + file, Files::ReadText(game / "lang" / file));
}

TEST(ZqLangUi, ASwitchRetranslatesAndRefitsLiveText) {
    UiFixture ui;
    ui.Data.Write("lang/en.json", R"({"900001": "Inventory", "900002": "Close"})");
    ui.Data.Write("lang/ru.json", R"({"900001": "Инвентарь героя", "900002": "Закрыть"})");
    ZqLang::Rescan();
    ZqLangUi::Overflows.clear();
    ZqLangUi::Shrunk.clear();
    Element& window = ZqUi::NewRect("CGUIInventoryWindow", ui.Ui->Screen, 0, 0, 300, 200);
    Element& bar = ZqUi::NewRect("title_bar", window, 0, 0, 300, 20);
    Label& title = ui.Ui->Label(bar, "Inventory", 0, 0, 90, 20);
    Label& close = ui.Ui->Label(bar, "Close", 100, 0, 90, 20);
    Label& name = ui.Ui->Label(bar, "Inventory", 200, 0, 90, 20);
    ZqLangUi::Keep(*name.Owner());
    Label& hidden = ui.Ui->Label(bar, "Close", 0, 30, 90, 20);
    hidden.Owner()->SetActive(false);
    int changed = 0;
    const Subscription told = ZqLangUi::Changed().Connect([&] { ++changed; });
    ui.Frame();
    EXPECT_EQ(title.Style().Size, 12);

    ZqLang::Set("ru");
    ui.Frame();
    ui.Frame();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(title.Text(), "Инвентарь героя");
    EXPECT_EQ(close.Text(), "Закрыть");
    EXPECT_EQ(hidden.Text(), "Закрыть");
    EXPECT_EQ(name.Text(), "Inventory");  // kept as it is
    // The long title shrinks to fit, one size at a time, and reports when even the least size does not.
    EXPECT_LT(title.Style().Size, 12);
    EXPECT_GE(title.Style().Size, ZqLangUi::MinPx);
    EXPECT_LE(title.LastLayout().Size.x, 91);
    EXPECT_EQ(close.Style().Size, 12);
    const std::string key = "ru | CGUIInventoryWindow/title_bar/Text | Инвентарь героя";
    EXPECT_TRUE(ZqLangUi::Shrunk.contains(key));
    EXPECT_TRUE(ZqLangUi::Overflows.empty());

    ZqLang::Set("en");
    ui.Frame();
    ui.Frame();
    EXPECT_EQ(title.Text(), "Inventory");
    EXPECT_EQ(title.Style().Size, 12);
}

/// The sample game's numbered game texts stand in English only in their own table; a switch must still recognise
/// them on screen, or the options window, the money lines and the trade summaries keep their English words.
TEST(ZqLangUi, TheSampleGamesGameTextsFollowASwitch) {
    UiFixture ui;
    const Path game = SampleGameFolder() / "ZqData";
    WriteSampleLanguages(ui, game);
    ZqLang::Rescan();
    ZqLang::Set("en");
    const Json english = MiniJson::Parse(Files::ReadText(game / "texts.json"));
    const Json ukrainian = MiniJson::Parse(Files::ReadText(game / "lang" / "uk.json"));
    // Option labels and buttons, and the currencies beside the money.
    const std::vector<std::string> ids{"1005", "1007", "1008", "1009", "1012", "1017", "1021", "9", "10"};
    std::vector<Label*> labels;
    for (const std::string& id : ids)
        labels.push_back(&ui.Ui->Label(ui.Ui->Screen, english.Str(id), 0, 0, 200, 20));

    ZqLang::Set("uk");
    ui.Frame();
    ui.Frame();
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i] + " " + english.Str(ids[i]));
        EXPECT_EQ(labels[i]->Text(), ukrainian.Str(ids[i]));
    }
    ZqLang::Set("en");
}

/// The quantity box's two buttons are the narrowest of the kit: in Ukrainian their words must fit at the size they
/// were drawn for, not squeezed to the least one.
TEST(ZqLangUi, TheQuantityBoxsButtonsHoldTheirWordsInUkrainian) {
    UiFixture ui;
    const Path game = SampleGameFolder() / "ZqData";
    WriteSampleLanguages(ui, game);
    ui.Data.Write("texts.json", Files::ReadText(game / "texts.json"));
    ZqLang::Rescan();
    ZqLang::Set("uk");
    ZqLangUi::Overflows.clear();
    ZqLangUi::Shrunk.clear();
    Closers owner;
    auto box = ZqUiKit::Quantity(owner, *ui.Ui, ui.Ui->Screen, {400, 300}, 10, 1, nullptr);
    ui.Frame();
    ui.Frame();
    std::vector<std::string> words;
    const std::function<void(Element&)> walk = [&](Element& element) {
        if (const Label* label = element.As<Label>(); label && !label->Text().empty()) words.push_back(label->Text());
        for (size_t i = 0; i < element.ChildCount(); ++i)
            walk(element.Child(i));
    };
    walk(*box->Root.Get());
    const Json ukrainian = MiniJson::Parse(Files::ReadText(game / "lang" / "uk.json"));
    EXPECT_TRUE(std::ranges::find(words, ukrainian.Str("861")) != words.end());
    EXPECT_TRUE(std::ranges::find(words, ukrainian.Str("862")) != words.end());
    // Shrunk to the least size, a word is as good as cut off in a box this small.
    for (const auto& [key, line] : ZqLangUi::Shrunk)
        ADD_FAILURE() << key << " " << line;
    for (const auto& [key, line] : ZqLangUi::Overflows)
        ADD_FAILURE() << key << " " << line;
    ZqLang::Set("en");
}

TEST(ZqLangUi, DeviceLanguages) {
    EXPECT_EQ(ZqLangUi::SystemCode("Russian"), "ru");
    EXPECT_EQ(ZqLangUi::SystemCode("Ukrainian"), "uk");
    EXPECT_EQ(ZqLangUi::SystemCode("Belarusian"), "be");
}

}  // namespace
}  // namespace zq

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Base/Hook.h"
#include "Engine/Canvas/InputField.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

/// The storage window's two password boards: the forget board, where the player answers the hint question and is
/// shown the password that the server gives back, and the change board, which sets a new password with a new hint
/// question and answer. They hold the typed texts and the chosen hint, check that a form is complete and hand it to
/// their delegates. Built hidden by the storage window, which shows one at a time and calls `Update` each frame.
class ZqTrunkPwBoards {
public:
    static constexpr Color Title = Color::FromBytes(0xC7, 0xBD, 0xB6, 255);
    static constexpr Color Lbl = Color::FromBytes(0xC4, 0xC4, 0xC4, 255);
    static constexpr Color Txt = Color::FromBytes(0xE8, 0xE8, 0xE8, 255);
    static constexpr Color Red = Color::FromBytes(0xC1, 0x89, 0x89, 255);
    static constexpr int Questions = 8;

    ZqTrunkPwBoards(ZqUi& ui, Element& parent);
    ~ZqTrunkPwBoards();
    ZqTrunkPwBoards(const ZqTrunkPwBoards&) = delete;
    ZqTrunkPwBoards& operator=(const ZqTrunkPwBoards&) = delete;

    void ShowForget(int hintIndex);
    void ShowAnswer(bool failed, const std::string* password);
    void PressForgetOk();
    void ClearForget();
    void ShowChange();
    void ClearChange();
    void PressChangeOk();
    void NextHint();
    /// The OK looks, every frame.
    void Update();
    void SetForgetAnswer(std::string_view answer);
    void SetChangeInputs(std::string_view previous, std::string_view password, std::string_view repeat, int hint,
                         std::string_view answer);
    int Hint() const { return _hint; }

    /// A board with the heading strip, the kit's fields and buttons; shared with the storage window's own boards.
    static void Heading(ZqUi& ui, Element& board, float y, int text);
    static void Wrap(zq::Label& label);
    static void FramedBox(ZqUi& ui, Element& board, float x, float y, float w, float h);
    static Element& OkButton(ZqUi& ui, Element& board, float x, float w, int first, int text,
                             std::function<void()> click);
    static Element& HintChooser(ZqUi& ui, Element& board, zq::Label*& question, std::function<void()> click);

    Element& Forget;
    Element& Change;
    Hook<void(const std::string& answer)> AnswerOk{"ZqTrunkPwBoards.AnswerOk"};
    Hook<void()> ForgetBack{"ZqTrunkPwBoards.ForgetBack"};
    Hook<void(const std::string& previous, const std::string& password, const std::string& repeat, uint8_t hint,
              const std::string& answer)>
        ChangeOk{"ZqTrunkPwBoards.ChangeOk"};
    Hook<void()> ChangeBack{"ZqTrunkPwBoards.ChangeBack"};

    // Read by the tours and tests.
    InputField* ForgetAnswerField() const { return _fAnswer; }
    Element* ForgetOkButton() const { return _fOk; }
    Element* ChangeOkButton() const { return _cOk; }
    Element* HintButton() const { return _cHintButton; }
    const std::string& QuestionShown() const;
    const std::string& HintShown() const;
    const std::string& PasswordShown() const;
    bool MessageShown() const;
    InputField* Field(int k) const;

private:
    void BuildForget();
    void BuildChange();
    InputField& PasswordRow(int text, float y);

    ZqUi& _ui;
    zq::Label* _fQuestion = nullptr;
    InputField* _fAnswer = nullptr;
    Element* _fOk = nullptr;
    Element* _fMessage = nullptr;
    zq::Label* _fPassword = nullptr;
    InputField* _cPrev = nullptr;
    InputField* _cPw = nullptr;
    InputField* _cPw2 = nullptr;
    InputField* _cAnswer = nullptr;
    zq::Label* _cHint = nullptr;
    Element* _cHintButton = nullptr;
    Element* _cOk = nullptr;
    int _hint = 0;
    Subscriptions _subscriptions;
};

}  // namespace zq

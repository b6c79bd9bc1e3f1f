/*
 * Holds the launcher's own texts in three languages and finds them by key. PickLang reduces a
 * saved or device language to one of the three codes, and Text uses that code to choose the column
 * of the matching row. The S template in the header builds on Text and fills in the placeholders,
 * so a row's placeholders have to match the arguments its callers pass. The table is constant and
 * nothing here keeps state.
 */
#include "Game/Launcher/ZqBootstrapTexts.h"

#include <array>

#include "Base/Text.h"

namespace zq::ZqBootstrapTexts {
namespace {

// One text in all its languages. The views point at string literals, which live as long as the
// program, so Text can hand them out without copying.
struct Row {
    // Compared exactly, upper and lower case included. If two rows shared a key, the first would
    // win.
    std::string_view Key;
    // The order is fixed by the column numbers in Text. A row with fewer than three texts would
    // still compile and leave the rest empty. Numbered placeholders let each language put the
    // values where its grammar wants them, but a number must mean the same value in all three.
    std::array<std::string_view, 3> Texts;  // English, Russian, Ukrainian
};

// The launcher runs before the game's texts exist, so it carries its own.
constexpr Row Table[] = {
    {"title", {"ZQ Vantor", "ZQ Vantor", "ZQ Vantor"}},
    {"server", {"Server", "Сервер", "Сервер"}},
    {"tagline", {"Android · open test", "Android · открытый тест", "Android · відкритий тест"}},
    {"head_signin", {"Sign in", "Вход", "Вхід"}},
    {"head_data", {"Game data", "Данные игры", "Дані гри"}},
    {"head_app", {"App update", "Обновление приложения", "Оновлення застосунку"}},
    {"register",
     {"No account? Register on the site", "Нет аккаунта? Зарегистрируйтесь на сайте",
      "Немає облікового запису? Зареєструйтеся на сайті"}},
    {"auto", {"Auto", "Авто", "Авто"}},
    {"eu", {"Europe", "Европа", "Європа"}},
    {"kz", {"Kazakhstan", "Казахстан", "Казахстан"}},
    {"login", {"Login", "Логин", "Логін"}},
    {"password", {"Password", "Пароль", "Пароль"}},
    {"remember", {"Remember login", "Запомнить логин", "Запам'ятати логін"}},
    {"signin", {"Sign in", "Войти", "Увійти"}},
    {"signing", {"Signing in...", "Вход...", "Вхід..."}},
    {"choosing",
     {"Choosing the fastest server...", "Выбор самого быстрого сервера...", "Вибір найшвидшого сервера..."}},
    {"manifest", {"Checking for updates...", "Проверка обновлений...", "Перевірка оновлень..."}},
    {"scan",
     {"Checking game files: {0} of {1}", "Проверка файлов игры: {0} из {1}", "Перевірка файлів гри: {0} з {1}"}},
    {"need",
     {"Game data to download: {0}.\nFree space: {1}.", "Нужно загрузить данные игры: {0}.\nСвободно: {1}.",
      "Потрібно завантажити дані гри: {0}.\nВільно: {1}."}},
    {"download", {"Download", "Загрузить", "Завантажити"}},
    {"downloading", {"Downloading game data...", "Загрузка данных игры...", "Завантаження даних гри..."}},
    {"progress", {"{0} of {1}  ·  {2}/s  ·  {3}", "{0} из {1}  ·  {2}/с  ·  {3}", "{0} з {1}  ·  {2}/с  ·  {3}"}},
    {"wifionly", {"Download over Wi-Fi only", "Загружать только по Wi-Fi", "Завантажувати лише через Wi-Fi"}},
    {"waitwifi",
     {"Waiting for Wi-Fi... (or untick \"Wi-Fi only\")", "Ожидание Wi-Fi... (или снимите «только по Wi-Fi»)",
      "Очікування Wi-Fi... (або зніміть «лише через Wi-Fi»)"}},
    {"nospace",
     {"Not enough free space: {0} needed, {1} free. Free up space and press Retry.",
      "Недостаточно места: нужно {0}, свободно {1}. Освободите место и нажмите «Повторить».",
      "Недостатньо місця: потрібно {0}, вільно {1}. Звільніть місце й натисніть «Повторити»."}},
    {"ready", {"The game is ready.", "Игра готова.", "Гра готова."}},
    {"play", {"Play", "Играть", "Грати"}},
    {"retry", {"Retry", "Повторить", "Повторити"}},
    {"back", {"Back", "Назад", "Назад"}},
    {"cancel", {"Cancel", "Отмена", "Скасувати"}},
    {"update_app", {"Update the app", "Обновить приложение", "Оновити застосунок"}},
    {"apk_old",
     {"This version of the app ({0}) is too old for the current game data (needs {1}). Please install the new "
      "version.",
      "Эта версия приложения ({0}) слишком старая для текущих данных игры (нужна {1}). Установите новую версию.",
      "Ця версія застосунку ({0}) застара для поточних даних гри (потрібна {1}). Установіть нову версію."}},
    {"bad_login", {"Wrong login or password.", "Неверный логин или пароль.", "Неправильний логін або пароль."}},
    {"rate_limited",
     {"Too many attempts. Please wait a few minutes.", "Слишком много попыток. Подождите несколько минут.",
      "Забагато спроб. Зачекайте кілька хвилин."}},
    {"pending",
     {"Your account is not activated yet. Please try again later.", "Ваш аккаунт ещё не активирован. Попробуйте позже.",
      "Ваш обліковий запис ще не активовано. Спробуйте пізніше."}},
    {"no_access",
     {"This account has no access to the game.", "У этого аккаунта нет доступа к игре.",
      "Цей обліковий запис не має доступу до гри."}},
    {"network",
     {"No connection to the server. Check the internet connection or choose another server.",
      "Нет связи с сервером. Проверьте подключение к интернету или выберите другой сервер.",
      "Немає зв'язку з сервером. Перевірте підключення до інтернету або виберіть інший сервер."}},
    {"server_error",
     {"The server is not available right now ({0}). Please try again later.",
      "Сервер сейчас недоступен ({0}). Попробуйте позже.", "Сервер зараз недоступний ({0}). Спробуйте пізніше."}},
    {"insecure",
     {"This server does not offer a secure connection, so your password is not sent to it. Choose another server.",
      "Этот сервер не даёт защищённого соединения, поэтому пароль ему не отправляется. Выберите другой сервер.",
      "Цей сервер не надає захищеного з'єднання, тому пароль йому не надсилається. Виберіть інший сервер."}},
    {"dl_error",
     {"Download failed: {0}. Press Retry to continue where it stopped.",
      "Загрузка не удалась: {0}. Нажмите «Повторить», чтобы продолжить с места остановки.",
      "Завантаження не вдалося: {0}. Натисніть «Повторити», щоб продовжити з місця зупинки."}},
    {"expired",
     {"Your game session has ended. Please sign in again.", "Игровая сессия завершилась. Войдите снова.",
      "Ігрову сесію завершено. Увійдіть знову."}},
    {"fill", {"Enter your login and password.", "Введите логин и пароль.", "Введіть логін і пароль."}},
    {"dev", {"Developer content server: {0}", "Сервер данных разработчика: {0}", "Сервер даних розробника: {0}"}},
};

}  // namespace

// The result is one of the codes that Text knows, so it can be passed on as it is.
std::string PickLang(std::string_view saved, std::string_view device) {
    // The device's language counts only while nothing is saved: a saved "fr" gives "en" even on a
    // device set to "uk". Lower case makes "RU" and "ru" the same.
    const std::string code = ToLower(saved.empty() ? device : saved);
    // The whole code is compared, so "ru" matches but a longer form such as "ru-ru" falls through
    // to English.
    if (code == "be" || code == "ru") return "ru";
    return code == "uk" ? "uk" : "en";
}

// Does not fail on an unknown key or language. A new text needs only a new row; a new language
// needs a wider array in Row, a column here and a code in PickLang.
std::string_view Text(std::string_view lang, std::string_view key) {
    // Any code other than the two named here reads the English column, so "en" needs no test of
    // its own.
    const size_t column = lang == "ru" ? 1 : lang == "uk" ? 2 : 0;
    // A plain walk from the top is enough for a table this short. With "uk" and "retry" it stops
    // at that row and returns its third text.
    for (const Row& row : Table) {
        if (row.Key == key) return row.Texts[column];
    }
    // A missing row shows up on screen as its key instead of an empty label. This view points into
    // the caller's string and not into the table, so it is valid only as long as that string; S
    // copies or formats it at once.
    return key;
}

}  // namespace zq::ZqBootstrapTexts

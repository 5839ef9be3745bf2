// The interface texts in French and English and the version string: the text table, the
// string table and the menu texts come from resources/*.inc; the lookups below choose the
// language and stand in "?" or "" for what a table does not hold.
#include "emulator/texts.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "emulator/settings.h"

// The address shown in the About box after "Quodlin web page : "; a build may set its own.
#ifndef QUODLIN_WEB_PAGE
#define QUODLIN_WEB_PAGE "https://github.com/quodlin/quodlin"
#endif

std::string versionString;

namespace {

const BilingualText textTable[] = {
#include "resources/text_table.inc"
};
static_assert(std::size(textTable) == textTableRows, "one text table row per TextId");

struct MessageRow {
    int id; // even: the French text; the English one is string id + 1
    BilingualText text;
};

const MessageRow stringTable[] = {
#include "resources/string_table.inc"
};

enum MenuEntryKind { popup, item };

struct MenuText {
    MenuEntryKind kind;
    int id; // popup: position 0..3; item: command id
    BilingualText text;
};

const MenuText menuTexts[] = {
#include "resources/menu_texts.inc"
};

const char* menuText(MenuEntryKind kind, int id, int language) {
    for (const MenuText& entry : menuTexts)
        if (entry.kind == kind && entry.id == id) return entry.text.in(language, "");
    return "";
}

constexpr const char* invalidVersion = "0000.00.00";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

const char* uiText(int id) {
    return uiTextIn(id, settings.language);
}

const char* uiTextIn(int id, int language) {
    if (id < 0 || id >= textTableRows) return "?";
    return textTable[id].in(language, "?");
}

const char* messageText(int messageId, int language) {
    // String number messageId + language: an even number is a row's French text, the odd
    // number after it that row's English text.
    const long number = static_cast<long>(messageId) + language;
    for (const MessageRow& row : stringTable) {
        if (row.id == number) return row.text.french;
        if (row.id + 1 == number) return row.text.english;
    }
    return "";
}

const char* popupText(int position, int language) {
    return menuText(popup, position, language);
}

const char* menuItemText(int command, int language) {
    return menuText(item, command, language);
}

std::string versionFromBuildDate(const char* buildDate) {
    // "Mmm dd yyyy", the day with a leading space below 10.
    if (buildDate == nullptr || std::strlen(buildDate) != 11 || buildDate[3] != ' ' || buildDate[6] != ' ')
        return invalidVersion;
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (std::strncmp(months + 3 * m, buildDate, 3) == 0) month = m + 1;
    if (month == 0) return invalidVersion;
    const char dayTens = buildDate[4] == ' ' ? '0' : buildDate[4];
    const char dayUnits = buildDate[5];
    if (!isDigit(dayTens) || !isDigit(dayUnits)) return invalidVersion;
    for (int i = 7; i < 11; ++i)
        if (!isDigit(buildDate[i])) return invalidVersion;

    char text[16];
    std::snprintf(text, sizeof text, "%.4s.%02i.%c%c", buildDate + 7, month, dayTens, dayUnits);
    return text;
}

void buildVersionString() {
    versionString = versionFromBuildDate(__DATE__);
}

std::string uiTextWith(int id, const std::string& value) {
    return uiTextWithIn(id, value, settings.language);
}

std::string uiTextWithIn(int id, const std::string& value, int language) {
    std::string text = uiTextIn(id, language);
    const std::size_t marker = text.find("%s");
    if (marker != std::string::npos) text.replace(marker, 2, value);
    return text;
}

// The interface texts: the version from the compiler's build date, the text table by
// language, the string table by message number, the menu texts with their key names, and the
// shape of every text (valid UTF-8, only the printf conversions its users pass values for).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/dialog_texts.h"
#include "emulator/settings.h"
#include "emulator/texts.h"

namespace {

// Strict UTF-8: no stray continuation bytes, no overlong forms, no surrogates, at most U+10FFFF.
bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t code = 0;
        if (lead < 0x80)
            length = 1, code = lead;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, code = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, code = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, code = lead & 0x07;
        else
            return false;
        if (i + length > text.size()) return false;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        if (code >= 0xD800 && code <= 0xDFFF) return false;
        i += length;
    }
    return true;
}

// The printf conversions of `format` in order, each as written ("%s", "%02x"); "%%" is none.
std::vector<std::string> conversionsOf(const char* format) {
    std::vector<std::string> found;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        const char* start = p++;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (*p && (std::strchr("0123456789.*", *p)))
            ++p;
        while (*p && std::strchr("hlLqjzt", *p))
            ++p;
        if (*p == '\0') {
            found.emplace_back(start);
            break;
        }
        found.emplace_back(start, p + 1);
    }
    return found;
}

using Conversions = std::vector<std::string>;

std::size_t codePoints(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Every text of the three tables, with a name for failure messages.
struct NamedText {
    std::string name;
    const char* text;
};
std::vector<NamedText> allTexts() {
    std::vector<NamedText> texts;
    for (int language = 0; language < 2; ++language) {
        const std::string suffix = language ? " English" : " French";
        for (int row = 0; row < textTableRows; ++row)
            texts.push_back({"row " + std::to_string(row) + suffix, uiTextIn(row, language)});
        for (int position = 0; position < 4; ++position)
            texts.push_back({"popup " + std::to_string(position) + suffix, popupText(position, language)});
        for (int command = 9000; command < 9400; ++command)
            if (*menuItemText(command, language))
                texts.push_back(
                    {"item " + std::to_string(command) + suffix, menuItemText(command, language)});
    }
    for (int number = 2100; number <= 2461; ++number)
        if (*messageText(number, 0))
            texts.push_back({"string " + std::to_string(number), messageText(number, 0)});
    for (DialogTextsOf dialog : {settingsDialog, tapeUnitDialog})
        for (int language = 0; language < 2; ++language)
            for (int control = 0; control < 1000; ++control)
                if (*dialogText(dialog, control, language))
                    texts.push_back(
                        {"dialog " + std::to_string(dialog) + " control " + std::to_string(control),
                         dialogText(dialog, control, language)});
    return texts;
}

class TextsTest : public ::testing::Test {
  protected:
    void SetUp() override { savedLanguage = settings.language; }
    void TearDown() override { settings.language = savedLanguage; }
    int savedLanguage = 0;
};

TEST(VersionString, ComesFromTheCompilersBuildDate) {
    struct Case {
        const char* buildDate;
        const char* version;
    };
    const Case cases[] = {
        {"Nov  8 2012", "2012.11.08"},
        {"Jan  1 2013", "2013.01.01"},
        {"Dec 31 2012", "2012.12.31"},
        {"May 15 2024", "2024.05.15"},
        {"Sep 30 1999", "1999.09.30"},
        // Not in the compiler's format: a version that shows the build date is unknown.
        {"", "0000.00.00"},
        {"Nov 8 2012", "0000.00.00"},
        {"Foo  1 2012", "0000.00.00"},
        {"anF  1 2012", "0000.00.00"}, // the letters of "Jan" and "Feb" run together
        {"nov  8 2012", "0000.00.00"},
        {"Nov  x 2012", "0000.00.00"},
        {"Nov  8 20l2", "0000.00.00"},
        {"Nov  8 2012 ", "0000.00.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionFromBuildDate(c.buildDate), c.version) << '"' << c.buildDate << '"';
    EXPECT_EQ(versionFromBuildDate(nullptr), "0000.00.00");
}

TEST(VersionString, IsBuiltFromThisBuildsDate) {
    versionString.clear();
    buildVersionString();
    ASSERT_EQ(versionString.size(), 10u);
    EXPECT_EQ(versionString[4], '.');
    EXPECT_EQ(versionString[7], '.');
    const int year = std::stoi(versionString.substr(0, 4));
    const int month = std::stoi(versionString.substr(5, 2));
    const int day = std::stoi(versionString.substr(8, 2));
    EXPECT_GE(year, 2024);
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
    EXPECT_GE(day, 1);
    EXPECT_LE(day, 31);
}

TEST_F(TextsTest, UiTextFollowsTheLanguageSetting) {
    settings.language = 0;
    EXPECT_STREQ(uiText(textRow::warningCaption), " Quodlin - Anomalie");
    settings.language = 1;
    EXPECT_STREQ(uiText(textRow::warningCaption), " Quodlin - Warning");
}

TEST(TextTable, NamedRowsInBothLanguages) {
    struct Case {
        int row;
        const char* french;
        const char* english;
    };
    const Case cases[] = {
        {textRow::mainTitle, " Quodlin %s - Emulateur MC10 et Alice 4K",
         " Quodlin %s - MC10 and Alice 4K emulator"},
        {textRow::aboutTitle, " A propos de Quodlin", " About Quodlin"},
        {textRow::aboutVersion, "Quodlin - Version %s", "Quodlin - Version %s"},
        {textRow::aboutLicenceTitle, "Licence", "License"},
        {textRow::helpTitle, " Quodlin - Aide", " Quodlin - Help"},
        {textRow::fatalCaption, " Quodlin - Erreur fatale", " Quodlin - Fatal error"},
        {textRow::confirmationCaption, " Quodlin - Confirmation", " Quodlin - Acknowledgment"},
        {textRow::warningHint,
         "Si l'anomalie persiste, réinitialisez\nl'ordinateur émulé ou modifiez les\noptions avant de "
         "cliquer sur OK",
         "In case of repetitive warning,\nreset emulated computer or modify\noptions settings before "
         "clicking OK"},
        {textRow::windowRegistration, "Erreur d'enregistrement de la fenêtre", "Window registration failed"},
        {textRow::windowCreation, "Erreur de création de la fenêtre", "Window creation failed"},
        {textRow::copyQuestion, "Copier la sélection dans le presse-papier ?",
         "Copy selected lines to the clipboard ?"},
        {textRow::tapeOpenError, "Erreur d'ouverture du fichier K7", "K7 file open error"},
        {textRow::illegalOpcode, "Code operation 6803 invalide", "Illegal 6803 operation code"},
        {textRow::endOfTape, "Fin de cassette. Rembobinage nécessaire.", "End of tape. Please rewind."},
        {textRow::tapeNotSelected, "Lecteur de cassette non sélectionné", "Tape device not selected"},
        {textRow::tapeWriteProtected, "Fichier K7 protégé en écriture", "K7 is write protected"},
        {textRow::diskOpenError, "Erreur d'ouverture du fichier disquette", "Disk file open error"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(uiTextIn(c.row, 0), c.french) << "row " << c.row;
        EXPECT_STREQ(uiTextIn(c.row, 1), c.english) << "row " << c.row;
    }
    // The accents are UTF-8 in the program, whatever the compiler's source character set.
    EXPECT_STREQ(uiTextIn(textRow::tapeNotSelected, 0), "Lecteur de cassette non s\xC3\xA9lectionn\xC3\xA9");
}

TEST(TextTable, RowsWithoutTextAndUnknownIdsGiveAQuestionMark) {
    for (int row : {7, 9, 13, 27, 116, 219, textTableRows - 1}) {
        EXPECT_STREQ(uiTextIn(row, 0), "?") << "row " << row;
        EXPECT_STREQ(uiTextIn(row, 1), "?") << "row " << row;
    }
    for (int row : {-1, textTableRows, 1000, INT_MIN, INT_MAX})
        EXPECT_STREQ(uiTextIn(row, 1), "?") << "row " << row;
    for (int language : {-1, 2})
        EXPECT_STREQ(uiTextIn(textRow::warningCaption, language), "?");
}

TEST(TextTable, AboutBoxTexts) {
    for (int language = 0; language < 2; ++language) {
        const std::string webPage = uiTextIn(textRow::aboutWebPage, language);
        const std::string prefix = language ? "Quodlin web page : " : "Page web de Quodlin : ";
        ASSERT_EQ(webPage.rfind(prefix, 0), 0u) << webPage;
        EXPECT_EQ(webPage.compare(prefix.size(), 8, "https://"), 0) << webPage;
        EXPECT_GT(webPage.size(), prefix.size() + 8);

        // The usage statement: three paragraphs of some length, without an empty last line.
        const std::string usage = uiTextIn(textRow::aboutLicence, language);
        EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 2) << "language " << language;
        EXPECT_NE(usage.back(), '\n');
        EXPECT_GT(codePoints(usage), 600u);
        EXPECT_LT(codePoints(usage), 900u);
    }
    EXPECT_STRNE(uiTextIn(textRow::aboutLicence, 0), uiTextIn(textRow::aboutLicence, 1));
    EXPECT_STRNE(uiTextIn(textRow::aboutDescription, 0), uiTextIn(textRow::aboutDescription, 1));
}

TEST(StringTable, TextNumberIsMessageIdPlusLanguage) {
    struct Case {
        int messageId, language;
        const char* text;
    };
    const Case cases[] = {
        {2100, 0, "Anomalie"},
        {2100, 1, "Warning"},
        {2101, 0, "Warning"},  // string 2101 is row 2100's English text
        {2099, 1, "Anomalie"}, // string 2100
        {2140, 1, "Setting modification"},
        {2240, 0, "Erreur CreateDIBSection"},
        {2380, 1, "Cartridge not compatible with emulated computer"},
        {2420, 0, "Redémarrage nécessaire - Voulez-vous continuer ?"},
        {2420, 1, "Reboot needed - Do you want to continue ?"},
        {2430, 1, "OK to initialize program ?"},
        {2460, 0, "Erreur de lecture du fichier disk"},
        {2460, 1, "Disk file read error"},
        // Numbers that hold no string.
        {2250, 0, ""},
        {2400, 1, ""},
        {2102, 0, ""},
        {2470, 0, ""},
        {0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(messageText(c.messageId, c.language), c.text) << c.messageId << " + " << c.language;
}

TEST(StringTable, HoldsItsThirtyRowsAndNothingBetween) {
    // 2100..2140, then 2200..2460 without 2250 and 2400, every ten.
    auto isRow = [](int id) {
        return id % 10 == 0 &&
               ((id >= 2100 && id <= 2140) || (id >= 2200 && id <= 2460 && id != 2250 && id != 2400));
    };
    for (int number = 2090; number < 2480; ++number)
        EXPECT_EQ(*messageText(number, 0) != '\0', isRow(number) || isRow(number - 1)) << "string " << number;
}

TEST(MenuTexts, Popups) {
    const char* french[] = {"&Fichier", "&Options", "&Outils", "&Aide"};
    const char* english[] = {"&File", "&Options", "&Tools", "&Help"};
    for (int position = 0; position < 4; ++position) {
        EXPECT_STREQ(popupText(position, 0), french[position]);
        EXPECT_STREQ(popupText(position, 1), english[position]);
    }
    EXPECT_STREQ(popupText(-1, 0), "");
    EXPECT_STREQ(popupText(4, 1), "");
    EXPECT_STREQ(popupText(0, 2), "");
}

TEST(MenuTexts, ItemsKeepTheSpacingBeforeTheirKeyNames) {
    struct Case {
        int command;
        const char* french;
        const char* english;
    };
    const Case cases[] = {
        {9010, "Copier l' écran...          F12", "Save screenshot...     F12"},
        {9011, "Sauver état actuel...    F11", "Save snapshot...        F11"},
        {9012, "Restaurer état...           F8", "Restore snapshot...   F8"},
        {9020, "Pause processeur       Pause", "Processor pause        Pause"},
        {9021, "Initialisation prog.      Echap", "Reset program           Esc"},
        {9022, "Démarrage à froid      Arrêt Défil", "Hard reset                  Scroll Lock"},
        {9201, "Mise au point...     F9", "Debugger...     F9"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(menuItemText(c.command, 0), c.french) << c.command;
        EXPECT_STREQ(menuItemText(c.command, 1), c.english) << c.command;
    }
}

TEST(MenuTexts, OtherItemsAndUnknownCommands) {
    struct Case {
        int command;
        const char* french;
        const char* english;
    };
    const Case cases[] = {
        {9001, "Charger cassette...", "Load tape..."},
        {9003, "Charger disquette %i...", "Load disk %i..."},
        {9005, "Charger disquette %i...", "Load disk %i..."},
        {9006, "Retirer disquette %i", "Unload disk %i"},
        {9099, "Quitter", "Exit"},
        {9101, "Paramètres...", "Settings..."},
        {9202, "Magnétophone...", "Tape unit..."},
        {9304, "Clavier du MC10...", "MC10 keyboard..."},
        // No such command; a popup's position is no command either.
        {9000, "", ""},
        {9007, "", ""},
        {9305, "", ""},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(menuItemText(c.command, 0), c.french) << c.command;
        EXPECT_STREQ(menuItemText(c.command, 1), c.english) << c.command;
    }
    EXPECT_STREQ(menuItemText(9001, -1), "");
}

TEST(AllTexts, AreValidUtf8) {
    ASSERT_FALSE(isValidUtf8("caf\xE9"));      // Latin-1, as a wrongly saved table would hold
    ASSERT_FALSE(isValidUtf8("\xC3"));         // cut short
    ASSERT_FALSE(isValidUtf8("\xC0\xA9"));     // overlong
    ASSERT_FALSE(isValidUtf8("\xED\xA0\x80")); // surrogate
    ASSERT_TRUE(isValidUtf8("Arr\xC3\xAAt \xE2\x82\xAC"));
    for (const NamedText& t : allTexts()) {
        ASSERT_NE(t.text, nullptr) << t.name;
        EXPECT_TRUE(isValidUtf8(t.text)) << t.name;
        EXPECT_STRNE(t.text, "") << t.name;
    }
}

TEST(AllTexts, HoldOnlyThePlaceholdersTheirUsersFillIn) {
    ASSERT_EQ(conversionsOf("a %s, %02x, 100%% %-5i %"), (Conversions{"%s", "%02x", "%-5i", "%"}));

    for (int language = 0; language < 2; ++language) {
        for (int row = 0; row < textTableRows; ++row) {
            Conversions expected;
            if (row == textRow::mainTitle || row == textRow::aboutVersion) expected = {"%s"};
            if (row == textRow::romMissing || row == textRow::romUnreadable) expected = {"%s", "%s"};
            if (row == textRow::romWrongSize) expected = {"%s", "%s", "%s"};
            if (row == textRow::screenshotWriteFailed || row == textRow::confirmRestoredWriteBack)
                expected = {"%s"};
            if (row == textRow::snapshotWriteFailed || row == textRow::snapshotRefused) expected = {"%s"};
            if (row >= textRow::textFileMissing && row <= textRow::textFileUnreadable) expected = {"%s"};
            for (int askRow : {textRow::tapeProtectedQuestion, textRow::unwrittenAtExitQuestion,
                               textRow::stoppedAtIllegalOpcode})
                if (row == askRow) expected = {"%s"};
            if (row == textRow::binaryFileTooLarge || row == textRow::fileNotRegular ||
                row == textRow::wavTooLarge)
                expected = {"%s"};
            if (row >= textRow::confirmRestoredDiskWriteBack && row <= textRow::imageNotSaved)
                expected = {"%s"};
            for (int tapeRow : {textRow::c10TrailerDamaged, textRow::wavNoSignal, textRow::wavUnreadable,
                                textRow::wavImportedBytes, textRow::wavBadBlocks, textRow::wavTruncated,
                                textRow::wavWriteFailed, textRow::wavNoTape})
                if (row == tapeRow) expected = {"%s"};
            if (row == textRow::keyboardTitle) expected = {"%s"};
            if (row == textRow::listingWriteFailed) expected = {"%s"};
            if (row >= textRow::runNotRegularFile && row <= textRow::runNoProgramLine) expected = {"%s"};
            if (row == textRow::keyInUse) expected = {"%02x"};
            if (row == textRow::characterDropped) expected = {"%s", "%s"};
            if (row == textRow::rewindShown || row == textRow::fastForwardTitle) expected = {"%s"};
            if (row == textRow::recordingWriteFailed || row == textRow::playbackRefused) expected = {"%s"};
            EXPECT_EQ(conversionsOf(uiTextIn(row, language)), expected)
                << "row " << row << " language " << language;
        }
        for (int command = 9000; command < 9400; ++command) {
            const Conversions expected =
                command >= 9003 && command <= 9006 ? Conversions{"%i"} : Conversions{};
            EXPECT_EQ(conversionsOf(menuItemText(command, language)), expected) << "item " << command;
        }
        for (int position = 0; position < 4; ++position)
            EXPECT_EQ(conversionsOf(popupText(position, language)), Conversions{});
    }
    for (int number = 2100; number <= 2461; ++number)
        EXPECT_EQ(conversionsOf(messageText(number, 0)), Conversions{}) << "string " << number;
    // The dialogs' texts: only the two disk boxes take a number, the drive's.
    for (DialogTextsOf dialog : {settingsDialog, tapeUnitDialog})
        for (int language = 0; language < 2; ++language)
            for (int control = 0; control < 1000; ++control) {
                const Conversions expected = dialog == settingsDialog && (control == 637 || control == 638)
                                                 ? Conversions{"%i"}
                                                 : Conversions{};
                EXPECT_EQ(conversionsOf(dialogText(dialog, control, language)), expected)
                    << "dialog " << dialog << " control " << control;
            }
}

TEST(DialogTexts, SettingsAndTapeUnitLabelsInBothLanguages) {
    struct Case {
        DialogTextsOf dialog;
        int control;
        const char* french;
        const char* english;
    };
    const Case cases[] = {
        {settingsDialog, 0, " Quodlin - Param\xC3\xA8tres", " Quodlin - Settings"},
        {settingsDialog, 610, "Langue", "Language"},
        {settingsDialog, 611,
         "Fran\xC3\xA7"
         "ais",
         "French"},
        {settingsDialog, 612, "Anglais", "English"},
        {settingsDialog, 615, "Ordinateur", "Computer"},
        {settingsDialog, 622, "+32K +disquettes", "+32K +disk drives"},
        {settingsDialog, 623, "+32K +disquettes", "+32K +disk drives"},
        {settingsDialog, 635,
         "Protection \xC3\xA9"
         "criture",
         "Write protection"},
        {settingsDialog, 636, "Cassette", "Tape"},
        {settingsDialog, 637, "Disquette %i", "Disk %i"},
        {settingsDialog, 638, "Disquette %i", "Disk %i"},
        {settingsDialog, 630, "Joystick 1 du PC", "PC joystick #1"},
        {settingsDialog, 631, "Emule manette", "Emulates stick"},
        {settingsDialog, 660, "Processeur 6803", "6803 processor"},
        {settingsDialog, 668, "Arr\xC3\xAAt sur instruction invalide", "Stop on invalid operation code"},
        {settingsDialog, 670, "Volume de la sortie audio", "Audio output volume"},
        {settingsDialog, 685, "Facteur de zoom", "Zoom factor"},
        {settingsDialog, 686, "Largeur", " Width"},
        {settingsDialog, 689, "Hauteur", " Height"},
        {settingsDialog, 2, "Annuler", "Cancel"},
        {settingsDialog, 4,
         "R\xC3\xA9tablir toutes les valeurs par d\xC3\xA9"
         "faut",
         "Restore all default values"},
        {settingsDialog, 6, "Appliquer", "Apply"},
        {settingsDialog, 1, "OK", "OK"},
        {tapeUnitDialog, 0, " Quodlin - Magn\xC3\xA9tophone", " Quodlin - Tape unit"},
        {tapeUnitDialog, 880, "Charger .k7", "Load .k7"},
        {tapeUnitDialog, 881, "Retirer .k7", "Unload .k7"},
        // Controls whose text is the same in both languages, and no such control.
        {settingsDialog, 616, "", ""},
        {settingsDialog, 663, "", ""},
        {tapeUnitDialog, 860, "", ""},
        {tapeUnitDialog, 610, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(dialogText(c.dialog, c.control, 0), c.french) << c.control;
        EXPECT_STREQ(dialogText(c.dialog, c.control, 1), c.english) << c.control;
    }
    EXPECT_STREQ(dialogText(settingsDialog, 610, 2), "");
    EXPECT_STREQ(dialogText(settingsDialog, 610, -1), "");
    // The rows of the dialogs' own texts.
    EXPECT_STREQ(uiTextIn(textRow::tapeUnitEmpty, 0), "(pas de cassette)");
    EXPECT_STREQ(uiTextIn(textRow::tapeUnitEmpty, 1), "(no tape)");
    for (int row : {textRow::zoomWidthUnit, textRow::zoomHeightUnit})
        for (int language = 0; language < 2; ++language) {
            const std::string unit = uiTextIn(row, language);
            EXPECT_NE(unit.find(row == textRow::zoomWidthUnit ? "272" : "216"), std::string::npos) << unit;
        }
}

TEST(TextTable, RomAndAudioRowsFormatTheirValues) {
    for (int language = 0; language < 2; ++language) {
        char text[512];
        std::snprintf(text, sizeof text, uiTextIn(textRow::romWrongSize, language), "/roms/mc10.rom", "4096",
                      "  /a\n  /b");
        const std::string shown = text;
        const auto path = shown.find("/roms/mc10.rom"), size = shown.find("4096"),
                   folders = shown.find("  /a\n  /b");
        ASSERT_NE(path, std::string::npos);
        ASSERT_NE(size, std::string::npos);
        ASSERT_NE(folders, std::string::npos);
        EXPECT_LT(path, size);
        EXPECT_LT(size, folders);
        EXPECT_STRNE(uiTextIn(textRow::noAudioOutput, language), "?");
    }
}

} // namespace

// Changing the key map by hand without the window: the fields shown for a key, the move of
// an emulated key to a pressed PC key with the question when that key drives another, the
// built-in map back with the file deleted, the file written and read back, the legends of the
// two keyboards, the window's labels and the help text.
#include "devices/keyboard.h"
#include "emulator/help_text.h"
#include "emulator/key_map_editing.h"
#include "emulator/key_map_file.h"
#include "emulator/texts.h"
#include "tests/temp_folder.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

struct KeyMapEditingTest : testing::Test {
    void SetUp() override {
        keyboard.keyMap = defaultKeyMap;
        keyMapEditing.selectedEmuKey = -1;
    }
    // Presses the PC key at `index`; the question, when one is asked, is answered `answer`.
    // Returns the code the question named, or -1 when none was asked.
    int press(int index, bool answer) {
        int asked = -1;
        assignPressedKey(index, [&](int taken) {
            asked = taken;
            return answer;
        });
        return asked;
    }
};

TEST_F(KeyMapEditingTest, FieldsOfTheSelectedKey) {
    struct Case {
        int code;
        const char* emuKeyCode;
        const char* pcKeyIndex;
        int shownIndex;
        bool notEmulated;
    };
    const Case cases[] = {
        {17, "11", "010", 0x10, false},  // A on the Alice, Q on the MC10: scan code 0x10
        {54, "36", "148", 0x148, false}, // the up arrow, an extended key, shows as 1xx
        {68, "44", "11c", 0x11C, false}, // joystick #0 fire on keypad Enter
        {49, "31", "000", 0, true},      // a code without a key and without a PC key
    };
    for (const Case& c : cases) {
        const SelectedKeyFields fields = selectedKeyFields(c.code);
        EXPECT_EQ(fields.emuKeyCode, c.emuKeyCode) << c.code;
        EXPECT_EQ(fields.pcKeyIndex, c.pcKeyIndex) << c.code;
        EXPECT_EQ(fields.shownIndex, c.shownIndex) << c.code;
        EXPECT_EQ(fields.notEmulated, c.notEmulated) << c.code;
    }
    const SelectedKeyFields none = selectedKeyFields(-1);
    EXPECT_TRUE(none.emuKeyCode.empty());
    EXPECT_TRUE(none.pcKeyIndex.empty());
}

TEST_F(KeyMapEditingTest, IndexZeroAndIndex0x80StandForNoKey) {
    keyboard.keyMap[0x10] = notEmulated;
    keyboard.keyMap[0x80] = 17; // shows as 0x100
    EXPECT_EQ(selectedKeyFields(17).pcKeyIndex, "000");
    EXPECT_TRUE(selectedKeyFields(17).notEmulated);
    keyboard.keyMap[0x00] = 17; // the first index holding 17 now
    EXPECT_EQ(selectedKeyFields(17).pcKeyIndex, "000");
    EXPECT_TRUE(selectedKeyFields(17).notEmulated);
}

TEST_F(KeyMapEditingTest, ShownIndexAndPressedIndex) {
    EXPECT_EQ(shownPcKeyIndex(0x00), 0x00);
    EXPECT_EQ(shownPcKeyIndex(0x7F), 0x7F);
    EXPECT_EQ(shownPcKeyIndex(0x80), 0x100);
    EXPECT_EQ(shownPcKeyIndex(0xC8), 0x148);
    EXPECT_EQ(shownPcKeyIndex(0xFF), 0x17F);
    EXPECT_EQ(pressedKeyIndex(0x48, true), 0xC8);
    EXPECT_EQ(pressedKeyIndex(0x1E, false), 0x1E);
    EXPECT_EQ(pressedKeyIndex(0x36, false), 0x36); // right Shift keeps its own index here
}

TEST_F(KeyMapEditingTest, TakingAPcKeyFromAnotherEmulatedKey) {
    // Code 17 is on 0x10; 0x1E drives code 1.
    keyMapEditing.selectedEmuKey = 17;
    EXPECT_EQ(press(0x1E, true), 1);
    EXPECT_EQ(keyboard.keyMap[0x1E], 17);
    EXPECT_EQ(keyboard.keyMap[0x10], notEmulated);
    EXPECT_EQ(firstPcKeyIndexOf(1), -1);
    EXPECT_EQ(selectedKeyFields(1).pcKeyIndex, "000");
    EXPECT_TRUE(selectedKeyFields(1).notEmulated);

    keyboard.keyMap = defaultKeyMap;
    EXPECT_EQ(press(0x1E, false), 1); // Cancel puts everything back
    EXPECT_EQ(keyboard.keyMap, defaultKeyMap);
}

TEST_F(KeyMapEditingTest, ThePcKeyOfTheSelectedKeyOrAFreeOneAsksNothing) {
    keyMapEditing.selectedEmuKey = 17;
    EXPECT_EQ(press(0x10, false), -1); // the key that drives 17 already: no change
    EXPECT_EQ(keyboard.keyMap, defaultKeyMap);
    EXPECT_EQ(press(0x3B, false), -1); // F1 drives nothing: 17 moves there without a question
    EXPECT_EQ(keyboard.keyMap[0x3B], 17);
    EXPECT_EQ(keyboard.keyMap[0x10], notEmulated);
    // Only the first PC key of a key is moved: with 17 on two keys, the second keeps it.
    keyboard.keyMap = defaultKeyMap;
    keyboard.keyMap[0x3C] = 17;
    EXPECT_EQ(press(0x3D, false), -1);
    EXPECT_EQ(keyboard.keyMap[0x10], notEmulated);
    EXPECT_EQ(keyboard.keyMap[0x3C], 17);
    EXPECT_EQ(keyboard.keyMap[0x3D], 17);
}

TEST_F(KeyMapEditingTest, WithoutASelectedKeyAPressedKeyBecomesNotEmulated) {
    EXPECT_EQ(press(0x1E, false), 1);
    EXPECT_EQ(keyboard.keyMap, defaultKeyMap);
    EXPECT_EQ(press(0x1E, true), 1);
    EXPECT_EQ(keyboard.keyMap[0x1E], notEmulated);
    EXPECT_EQ(press(0x3B, true), -1); // drove nothing, still drives nothing
    EXPECT_EQ(keyboard.keyMap[0x3B], notEmulated);
    keyboard.keyMap[0x1E] = 1;
    EXPECT_EQ(keyboard.keyMap, defaultKeyMap);
}

TEST_F(KeyMapEditingTest, OutOfRangeIndexChangesNothing) {
    keyMapEditing.selectedEmuKey = 17;
    EXPECT_EQ(press(-1, true), -1);
    EXPECT_EQ(press(256, true), -1);
    EXPECT_EQ(keyboard.keyMap, defaultKeyMap);
}

TEST_F(KeyMapEditingTest, TheFileWrittenIsTheOneReadAtTheNextHardReset) {
    TempFolder folder;
    keyMapEditing.selectedEmuKey = 17;
    press(0x1E, true);
    const auto changed = keyboard.keyMap;
    ASSERT_TRUE(writeKeyMapFile());
    const std::vector<std::uint8_t> bytes = readBytes(keyMapFileName);
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_EQ(bytes[0x1E], 17);
    EXPECT_EQ(bytes[0x10], notEmulated);
    keyboard.keyMap = defaultKeyMap;
    loadKeyMap();
    EXPECT_EQ(keyboard.keyMap, changed);
}

TEST_F(KeyMapEditingTest, AFileThatCannotBeWrittenFails) {
    TempFolder folder;
    std::filesystem::create_directory(keyMapFileName);
    EXPECT_FALSE(writeKeyMapFile());
    EXPECT_TRUE(std::filesystem::is_directory(keyMapFileName));
}

TEST_F(KeyMapEditingTest, DefaultValuesDeleteTheFile) {
    TempFolder folder;
    keyboard.keyMap[0x1E] = 0;
    keyMapEditing.selectedEmuKey = 5;
    ASSERT_TRUE(writeKeyMapFile());
    EXPECT_TRUE(restoreDefaultKeyMap());
    EXPECT_FALSE(std::filesystem::exists(keyMapFileName));
    EXPECT_EQ(keyboard.keyMap, defaultKeyMap);
    EXPECT_EQ(keyMapEditing.selectedEmuKey, -1);
    EXPECT_TRUE(restoreDefaultKeyMap()); // no file: nothing to delete
    // A folder of that name is not the key map file and stays.
    std::filesystem::create_directory(keyMapFileName);
    keyboard.keyMap[0x1E] = 0;
    EXPECT_FALSE(restoreDefaultKeyMap());
    EXPECT_TRUE(std::filesystem::is_directory(keyMapFileName));
    EXPECT_EQ(keyboard.keyMap, defaultKeyMap);
}

TEST(KeyLegends, TheSevenKeysThatDifferBetweenTheMachines) {
    struct Case {
        int code;
        const char* alice;
        const char* mc10;
    };
    const Case cases[] = {{1, "Q", "A"},  {13, "/", "M"}, {17, "A", "Q"}, {23, "Z", "W"},
                          {26, "W", "Z"}, {43, "M", ";"}, {47, ";", "/"}};
    std::set<int> differing;
    for (const Case& c : cases) {
        for (int type : {1, 3, 5, 7})
            EXPECT_STREQ(keyLegend(c.code, type), c.alice) << c.code;
        for (int type : {0, 2, 4, 6})
            EXPECT_STREQ(keyLegend(c.code, type), c.mc10) << c.code;
        differing.insert(c.code);
    }
    for (int code = 0; code < 56; ++code)
        if (!differing.count(code)) {
            EXPECT_STREQ(keyLegend(code, 1), keyLegend(code, 0)) << code;
        }
    for (int code : {27, 28, 29, 49, 56, 64, 255, -1})
        EXPECT_STREQ(keyLegend(code, 0), "") << code;
    EXPECT_STREQ(keyLegend(30, 0), "Ent");
    EXPECT_STREQ(keyLegend(50, 1), "Brk");
    EXPECT_STREQ(keyLegend(55, 0), "Shift");
}

TEST(KeyLegends, ShiftSignsFollowTheLegend) {
    struct Case {
        int code, machineType;
        const char* sign;
    };
    const Case cases[] = {
        {33, 0, "!"}, {42, 1, "*"}, {47, 0, "?"}, {13, 1, "?"}, // "/" on either keyboard
        {43, 0, "+"}, {47, 1, "+"},                             // ";" on either keyboard
        {43, 1, ""},  {13, 0, ""},  {32, 0, ""},  {17, 0, ""},  {31, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(keyShiftSign(c.code, c.machineType), c.sign) << c.code << " on type " << c.machineType;
}

TEST(KeyboardWindowLabels, BothLanguagesAndTheMachineNames) {
    EXPECT_STREQ(keyboardControlLabel(keyboardControl::codeLabel, 0), "Scancode %s");
    EXPECT_STREQ(keyboardControlLabel(keyboardControl::codeLabel, 1), "%s scancode");
    EXPECT_STREQ(keyboardControlLabel(1105, 1), "dwn");
    EXPECT_STREQ(keyboardControlLabel(1090, 0), "gauche");
    EXPECT_STREQ(keyboardControlLabel(keyboardControl::defaultValues, 0), "Valeurs par d\xC3\xA9"
                                                                          "faut");
    EXPECT_STREQ(keyboardControlLabel(keyboardControl::joystick1Group, 1), "joystick #1");
    EXPECT_STREQ(keyboardControlLabel(1092, 1), "\xC2\xA4");
    EXPECT_STREQ(keyboardControlLabel(1041, 1), ""); // a key's button has its legend instead
    EXPECT_STREQ(keyboardModelName(7), "Alice AZERTY");
    EXPECT_STREQ(keyboardModelName(6), "MC10 QWERTY");
    EXPECT_STREQ(machineShortName(3), "Alice");
    EXPECT_STREQ(machineShortName(0), "MC10");
    // The direction buttons of both sticks have the same labels.
    for (int language = 0; language < 2; ++language)
        for (int offset = 0; offset < 5; ++offset)
            EXPECT_STREQ(keyboardControlLabel(1088 + offset, language),
                         keyboardControlLabel(1104 + offset, language));
}

TEST(HelpText, NineSectionsWithTheirTitles) {
    const std::vector<std::vector<std::string>> titles = {
        {"Avertissement", "Raccourcis clavier", "Configuration du clavier", "Le menu Fichier",
         "Le menu Options", "Le menu Outils", "Le menu Aide", "Emulation de l'imprimante",
         "Emulation des manettes de jeu"},
        {"Warning", "Keyboard shortcuts", "Keyboard mapping", "File menu", "Options menu", "Tools menu",
         "Help menu", "Printer emulation", "Joystick emulation"},
    };
    for (int language = 0; language < 2; ++language) {
        std::vector<std::string> lines;
        const std::string text = helpText(language);
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        lines.push_back(text.substr(start));
        std::vector<std::string> found;
        for (std::size_t i = 0; i + 2 < lines.size(); ++i)
            if (lines[i].empty()) {
                found.push_back(lines[i + 1]);
                EXPECT_EQ(lines[i + 2], "\\") << lines[i + 1];
            }
        EXPECT_EQ(found, titles[language]);
        // One paragraph a line, the window wrapping it: none is cut off mid-sentence.
        for (const HelpPiece& piece : helpPieces(text.c_str()))
            if (piece.kind == HelpPieceKind::paragraph) {
                const char last = piece.text.back();
                EXPECT_TRUE(last == '.' || last == ')' || last == ':') << piece.text;
            }
    }
    EXPECT_STREQ(helpText(2), "");
}

TEST(HelpText, ThePiecesTheWindowLaysOut) {
    for (int language = 0; language < 2; ++language) {
        const std::vector<HelpPiece> pieces = helpPieces(helpText(language));
        ASSERT_GT(pieces.size(), 60u);
        EXPECT_EQ(pieces[0].kind, HelpPieceKind::title);
        EXPECT_EQ(pieces[0].text, language ? "Warning" : "Avertissement");
        EXPECT_EQ(pieces[1].kind, HelpPieceKind::rule);
        EXPECT_EQ(pieces[2].kind, HelpPieceKind::paragraph);
        int titles = 0;
        for (const HelpPiece& piece : pieces)
            titles += piece.kind == HelpPieceKind::title ? 1 : 0;
        EXPECT_EQ(titles, 9);
    }
    const std::vector<HelpPiece> pieces = helpPieces("\nT\n\\x\nsome words\nmore\n\nU");
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[0].kind, HelpPieceKind::title);
    EXPECT_EQ(pieces[0].text, "T");
    EXPECT_EQ(pieces[1].kind, HelpPieceKind::rule);
    EXPECT_EQ(pieces[2].kind, HelpPieceKind::paragraph);
    EXPECT_EQ(pieces[2].text, "some words");
    EXPECT_EQ(pieces[3].text, "more");
    EXPECT_EQ(pieces[4].kind, HelpPieceKind::title);
    EXPECT_TRUE(helpPieces("").empty());
}

// The help names the menu items and settings boxes as the program shows them, in each
// language, and describes what each of them stands for today.
TEST(HelpText, NamesTheProgramsItemsAndBoxesAsShown) {
    // A menu item's or box's text up to its shortcut or its explanation in brackets.
    auto label = [](std::string text) {
        for (const char* end : {"  ", " (", "..."})
            if (const std::size_t at = text.find(end); at != std::string::npos) text.resize(at);
        return text;
    };
    const int rows[] = {textRow::importWavItem,
                        textRow::exportWavItem,
                        textRow::exactVideoOption,
                        textRow::exactInterruptsOption,
                        textRow::fastTapeAndDiskOption,
                        textRow::printerLineFeedsOption,
                        textRow::typingByCharacterItem,
                        textRow::fastForwardItem,
                        textRow::rewindItem,
                        textRow::recordInputItem,
                        textRow::playInputItem,
                        textRow::loadSymbolsItem,
                        textRow::runItem,
                        textRow::recentFilesItem,
                        textRow::saveListingItem,
                        textRow::pasteItem,
                        textRow::copyScreenTextItem};
    for (int language = 0; language < 2; ++language) {
        const std::string text = helpText(language);
        for (int row : rows) {
            const std::string shown = label(uiTextIn(row, language));
            EXPECT_NE(text.find(shown), std::string::npos) << language << ": " << shown;
        }
        for (const char* words :
             {".k7", ".c10", ".cas", ".wav", ".fd", ".qin", "F4", "F5", "F6", "F9", "Scroll Lock",
              "MC10+32K+Disk", "Alice+32K+Disk", "diskbasic.rom", "disklow.rom"}) {
            const std::string french = std::string(words) == "Scroll Lock" ? "Arrêt Défil" : words;
            EXPECT_NE(text.find(language ? words : french), std::string::npos) << language << ": " << words;
        }
    }
    // The hard reset's and the exit's paragraphs speak of the disks too.
    const std::pair<const char*, const char*> paragraphs[] = {{"Hard reset", "disk"},
                                                              {"Exit:", "disk"},
                                                              {"Démarrage à froid", "disquette"},
                                                              {"Quitter :", "disquette"}};
    for (const auto& [start, word] : paragraphs) {
        bool found = false;
        for (int language = 0; language < 2; ++language)
            for (const HelpPiece& piece : helpPieces(helpText(language)))
                if (piece.kind == HelpPieceKind::paragraph && piece.text.rfind(start, 0) == 0) {
                    found = true;
                    EXPECT_NE(piece.text.find(word), std::string::npos) << piece.text;
                }
        EXPECT_TRUE(found) << start;
    }
}

} // namespace

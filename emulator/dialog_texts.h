// The bilingual texts of the settings and tape unit dialogs, found by dialog and control
// id (resources/dialog_texts.inc), as the menu texts are found by command id.
#pragma once

enum DialogTextsOf { settingsDialog = 1, tapeUnitDialog = 2 };

// The settings dialog's controls. A control's text is found by its id, and its widget is
// named "control" + the id ("control661"), which is how the tests find it.
namespace settingsControl {
enum : int {
    okButton = 1,
    cancelButton = 2,
    defaultsButton = 4, // Restore all default values
    applyButton = 6,
    languageGroup = 610,
    frenchButton = 611,
    englishButton = 612,
    computerGroup = 615,
    firstComputerButton = 616, // + the machine type, 616 to 623
    mc10DiskButton = 622,
    aliceDiskButton = 623,
    joystickGroup = 630,
    stickLabel = 631,
    stick0Button = 632,
    stick1Button = 633,
    protectionGroup = 635,
    tapeProtectedBox = 636,
    disk0ProtectedBox = 637, // the disk boxes' texts hold "%i" for the drive number
    disk1ProtectedBox = 638,
    typingWayBox = 640,
    fastTapeAndDiskBox = 641,
    printerLineFeedsBox = 642,
    exactInterruptsBox = 659,
    processorGroup = 660,
    speedBox = 661, // kHz
    speedUnitLabel = 662,
    slowestButton = 663, // "<<", "<", "100%", ">", ">>"
    slowerButton = 664,
    realSpeedButton = 665,
    fasterButton = 666,
    fastestButton = 667,
    invalidOpcodeStopBox = 668,
    exactVideoBox = 669,
    volumeGroup = 670,
    volumeDownButton = 672,
    volumeUpButton = 673,
    volumeBarBox = 674,
    zoomGroup = 685,
    widthLabel = 686,
    widthBox = 687,
    widthUnitLabel = 688,
    heightLabel = 689,
    heightBox = 690,
    heightUnitLabel = 691,
    zoom100Button = 692, // 100 %, then 200, 300 and 400 % up to 695
    zoom400Button = 695,
};
} // namespace settingsControl

// The tape unit window's controls, named the same way.
namespace tapeUnitControl {
enum : int {
    nameBox = 850,
    fileList = 851,
    recordBox = 852,
    counterBox = 853,
    beginButton = 860,
    endButton = 861,
    rewindButton = 863,
    forwardButton = 864,
    playButton = 865,
    stopButton = 866,
    ejectButton = 867,
    loadButton = 880,
    unloadButton = 881,
};
} // namespace tapeUnitControl

// The text of `control` (0: the caption) of `dialog` in `language`; empty for a control
// without one and for a language other than 0 and 1.
const char* dialogText(DialogTextsOf dialog, int control, int language);

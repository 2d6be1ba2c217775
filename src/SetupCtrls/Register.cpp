/*
 * Registers the board image, highlight circle, option panel, jumper and setup support classes with
 * the definition reader, each through its own file's function.
 */
#include "Register.h"

#include "BoardHighlight.h"
#include "BoardImage.h"
#include "RadioPanel.h"
#include "SetupSupporter.h"
#include "TwoJumper.h"

void RegisterSetupCtrls() {
    RegisterBoardImageClass();
    RegisterBoardHighlightClass();
    RegisterRadioPanelClass();
    RegisterTwoJumperClass();
    RegisterSetupSupporterClass();
}

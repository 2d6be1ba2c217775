// Program start: initialise the program's units, create the main window from the board
// definition and run the message loop until the main window is closed.
#include "SettingsProgram.h"

int main(int argc, char** argv) {
    return RunSettingsProgram(argc, argv);
}

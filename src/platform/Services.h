// The replaceable services through which the program reaches the machine: message boxes, the
// cursor position and the screen size. Tests replace them so nothing blocks and nothing depends
// on the desktop.
#pragma once

#include "Types.h"

#include <functional>
#include <string>

struct PlatformServices {
    std::function<int(const std::string& text, const std::string& caption, int flags)> MessageBox;
    std::function<TPoint()> CursorPos;
    std::function<TSize()> ScreenSize;
};
PlatformServices& Services();

// The pointer's position on the screen, as the cursor service reports it.
TPoint GetCursorPos();

class TScreen {
public:
    int Width() const;
    int Height() const;
};

extern TScreen* Screen;

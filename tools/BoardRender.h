// Renders a loaded board offscreen for card makers to look at: the main window, and each circle's
// popup opened the way the pointer opens it.
#pragma once

#include <string>
#include <vector>

class TMainForm;

struct RenderedImage {
    std::string Component;
    std::string FileName; // empty when nothing was written
    std::string Problem;  // why nothing was written: the circle has no popup, the file failed
};

// What went wrong while the board was shown, about one component (the main window or a circle;
// none for the folder the pictures go to).
struct RenderFinding {
    std::string Component;
    std::string Text;
    bool Error = true; // else a warning: the picture is written, but not all it should show
};

struct RenderReport {
    std::vector<RenderedImage> Images;
    std::vector<RenderFinding> Findings;
};

// Shows the main window, waits until its circles have painted and saves it as <form name>.png in
// directory (created when missing); then, circle by circle, opens the circle's popup, saves it as
// <circle name>.png and closes it again. Every wait is bounded, and one that runs out is reported;
// so are files that cannot be written, saying why, and errors raised while the board is shown (in
// painting or handlers), against the component being shown at the time.
RenderReport RenderBoard(TMainForm& form, const std::string& directory);

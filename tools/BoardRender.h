// Renders a loaded board offscreen for card makers to look at: the main window, and each circle's
// popup opened the way the pointer opens it.
#pragma once

#include <string>
#include <vector>

class TMainForm;

struct RenderedImage {
    std::string Component;
    std::string FileName; // empty when the component has nothing to show (a circle without a popup)
};

// Shows the main window, waits until its circles have painted and saves it as <form name>.png in
// directory (created when missing); then, circle by circle, opens the circle's popup, saves it as
// <circle name>.png and closes it again. Files that cannot be written are added to errors.
std::vector<RenderedImage> RenderBoard(TMainForm& form, const std::string& directory,
                                       std::vector<std::string>& errors);

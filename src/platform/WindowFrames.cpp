/*
 * Keeps each kind of window's frame margins for the program's lifetime, asking the X window
 * manager at most once per kind through Of; Learn sets or overwrites a kind's margins, and Known
 * reads them without asking.
 */
#include "qt/WindowFrames.h"

#include "qt/X11Desktop.h"

#include <map>

namespace platform {

namespace {
struct FrameOfKind {
    std::optional<QMargins> Margins;
    bool Asked = false;
};

FrameOfKind& frameOf(WindowFrames::Kind kind) {
    static std::map<WindowFrames::Kind, FrameOfKind> frames;
    return frames[kind];
}
} // namespace

std::optional<QMargins> WindowFrames::Of(Kind kind, Qt::WindowFlags flags) {
    FrameOfKind& frame = frameOf(kind);
    // A failed ask is never repeated, though Learn can still fill the margins in later.
    if (!frame.Margins && !frame.Asked) {
        frame.Asked = true;
        frame.Margins = x11::askFrameExtents(flags);
    }
    return frame.Margins;
}

std::optional<QMargins> WindowFrames::Known(Kind kind) {
    return frameOf(kind).Margins;
}

void WindowFrames::Learn(Kind kind, const QMargins& margins) {
    frameOf(kind).Margins = margins;
}

} // namespace platform

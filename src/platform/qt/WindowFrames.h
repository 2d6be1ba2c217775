// What the platform knows of the desktop's window frames, per kind of window: a kind is a form's
// border style, and whether the window belongs to the main window (a dialog to the window manager,
// which may frame it differently). A kind's frame is asked of the window manager before the first
// window of the kind is shown, or learnt from the first one shown where the window manager does not
// answer such a question. Private to the platform.
#pragma once

#include "platform/Form.h"

#include <QMargins>
#include <Qt>

#include <optional>

namespace platform {

class WindowFrames {
public:
    struct Kind {
        TFormBorderStyle Border;
        bool BelongsToMainForm;
        auto operator<=>(const Kind&) const = default;
    };

    // The frame of the kind: what was learnt, else the window manager's answer, asked once per
    // kind of a window with the given flags; none when neither is known.
    static std::optional<QMargins> Of(Kind kind, Qt::WindowFlags flags);
    // What was learnt or answered for the kind so far, without asking.
    static std::optional<QMargins> Known(Kind kind);
    // The frame a window of the kind was seen with in its normal state.
    static void Learn(Kind kind, const QMargins& margins);
};

} // namespace platform

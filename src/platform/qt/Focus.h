// The platform's tracking of the keyboard focus, private to the platform.
#pragma once

namespace platform {

// Follows Qt's focus changes and fires OnExit and OnEnter of the windowed controls the focus
// leaves and enters inside a form, as each form remembers its own focused control.
void installFocusTracking();

} // namespace platform

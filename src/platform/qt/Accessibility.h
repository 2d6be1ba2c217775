// What the platform tells assistive technology, private to the platform.
#pragma once

class TControl;

namespace platform {

// Lets assistive technology see the graphic controls of custom-painted windows as their children.
void installAccessibility();
// Drops what assistive technology was told of a control that is being freed.
void forgetAccessible(const TControl* control);
// Tells assistive technology that a control's checked state changed.
void accessibleCheckedChanged(TControl* control);

} // namespace platform

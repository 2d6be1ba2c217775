// The controls, as one include: TControl, and its two kinds TGraphicControl and TWinControl.
#pragma once

#include "Control.h"
#include "WinControl.h"

// Forms, the application object, the screen and the desktop services, as one include.
#pragma once

#include "Application.h"
#include "Form.h"
#include "Services.h"

// The platform's classes that a board definition may name, made known to the definition reader.
#pragma once

// Registers the standard controls, the status bar and the menus; each file registers its own.
void RegisterStandardClasses();

// The whole start-up, run and end of the program, which main() calls. The benchmark probes and the
// tests' host of the guide call it too, with hooks of their own.
#pragma once

#include <functional>

class TMainForm;

// beforeRun, when given, sees the main window once it has been created, just before the message
// loop starts; beforeEnd, when given, runs once the message loop has ended, before the program
// ends. Returns the exit status.
int RunSettingsProgram(int argc, char** argv, const std::function<void(TMainForm&)>& beforeRun = {},
                       const std::function<void()>& beforeEnd = {});

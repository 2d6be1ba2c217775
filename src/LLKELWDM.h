// The run-time binding of the maker's driver library KELWDM.dll: a table of its 33 entry points,
// looked up by name when the installed-card list is first built. The program runs without the
// library; a caller checks DriverLoaded, or the one reference it needs, before calling through it.
#pragma once

#include <array>
#include <cstdint>

// The number of installed cards of the family that the driver knows.
using TKelCardCount = int32_t (*)();
// The entry points the program looks up but never calls.
using TKelEntryPoint = void (*)();

// True only when the last binding attempt loaded the library and found all 33 entry points.
extern const bool& DriverLoaded;

extern const TKelCardCount& KelCardCount;
extern const TKelEntryPoint& KelCardInfo;
extern const TKelEntryPoint& KelCardBase;
extern const TKelEntryPoint& KelIrqWait;
extern const TKelEntryPoint& KelIrqWaitChange;
extern const TKelEntryPoint& KelDogIrq;
extern const TKelEntryPoint& KelCancel;
extern const TKelEntryPoint& KelCardRelease;
extern const TKelEntryPoint& KelDogSetup;
extern const TKelEntryPoint& KelDogPeriod;
extern const TKelEntryPoint& KelDogResetSpan;
extern const TKelEntryPoint& KelDogFeed;
extern const TKelEntryPoint& KelDogTemperature;
extern const TKelEntryPoint& KelDogState;
extern const TKelEntryPoint& KelDogRun;
extern const TKelEntryPoint& KelDogHalt;
extern const TKelEntryPoint& KelForceRestart;
extern const TKelEntryPoint& KelRead8;
extern const TKelEntryPoint& KelWrite8;
extern const TKelEntryPoint& KelRead16;
extern const TKelEntryPoint& KelWrite16;
extern const TKelEntryPoint& KelRead32;
extern const TKelEntryPoint& KelWrite32;
extern const TKelEntryPoint& KelRead32D;
extern const TKelEntryPoint& KelWrite32D;
extern const TKelEntryPoint& KelOffRead8;
extern const TKelEntryPoint& KelOffWrite8;
extern const TKelEntryPoint& KelOffRead16;
extern const TKelEntryPoint& KelOffWrite16;
extern const TKelEntryPoint& KelOffRead32;
extern const TKelEntryPoint& KelOffWrite32;
extern const TKelEntryPoint& KelOffRead32D;
extern const TKelEntryPoint& KelOffWrite32D;

// The export names in the order they are looked up; KelCardCount first.
extern const std::array<const char*, 33> DriverExportNames;

// Loads "KELWDM.dll" and looks up every entry point, unless a previous call found them all.
// A missing library changes nothing; the library is never unloaded. Safe to call any number of times.
void LoadDriverLibrary();

// Empties the table as at program start (the library itself stays loaded). For tests.
void ForgetDriverBinding();

/*
 * Keeps the driver's entry points in private storage, behind read-only public references, and
 * fills or empties that storage. LoadDriverLibrary fills each slot by looking up the name at the
 * matching position of DriverExportNames. ForgetDriverBinding puts every slot back to its start
 * value. Callers only ever read through the references, so they see each load or reset as it
 * happens.
 */
#include "LLKELWDM.h"

#include "platform/DynamicLibrary.h"

namespace {
// Becomes true only when one call has found all 33 names; callers read it through DriverLoaded.
bool driverLoaded = false;
TKelCardCount cardCount = nullptr;
// Entry points 2 to 33, in look-up order.
std::array<TKelEntryPoint, 32> otherEntryPoints{};
} // namespace

// Each public name is a const reference bound to a private slot, so callers cannot write the
// table.
const bool& DriverLoaded = driverLoaded;
const TKelCardCount& KelCardCount = cardCount;
// Each reference's index is one less than its name's position in DriverExportNames, e.g.
// KelCardInfo is otherEntryPoints[0] and name 1. A name moved in one list must move in the other.
const TKelEntryPoint& KelCardInfo = otherEntryPoints[0];
const TKelEntryPoint& KelCardBase = otherEntryPoints[1];
const TKelEntryPoint& KelIrqWait = otherEntryPoints[2];
const TKelEntryPoint& KelIrqWaitChange = otherEntryPoints[3];
const TKelEntryPoint& KelDogIrq = otherEntryPoints[4];
const TKelEntryPoint& KelCancel = otherEntryPoints[5];
const TKelEntryPoint& KelCardRelease = otherEntryPoints[6];
const TKelEntryPoint& KelDogSetup = otherEntryPoints[7];
const TKelEntryPoint& KelDogPeriod = otherEntryPoints[8];
const TKelEntryPoint& KelDogResetSpan = otherEntryPoints[9];
const TKelEntryPoint& KelDogFeed = otherEntryPoints[10];
const TKelEntryPoint& KelDogTemperature = otherEntryPoints[11];
const TKelEntryPoint& KelDogState = otherEntryPoints[12];
const TKelEntryPoint& KelDogRun = otherEntryPoints[13];
const TKelEntryPoint& KelDogHalt = otherEntryPoints[14];
const TKelEntryPoint& KelForceRestart = otherEntryPoints[15];
const TKelEntryPoint& KelRead8 = otherEntryPoints[16];
const TKelEntryPoint& KelWrite8 = otherEntryPoints[17];
const TKelEntryPoint& KelRead16 = otherEntryPoints[18];
const TKelEntryPoint& KelWrite16 = otherEntryPoints[19];
const TKelEntryPoint& KelRead32 = otherEntryPoints[20];
const TKelEntryPoint& KelWrite32 = otherEntryPoints[21];
const TKelEntryPoint& KelRead32D = otherEntryPoints[22];
const TKelEntryPoint& KelWrite32D = otherEntryPoints[23];
const TKelEntryPoint& KelOffRead8 = otherEntryPoints[24];
const TKelEntryPoint& KelOffWrite8 = otherEntryPoints[25];
const TKelEntryPoint& KelOffRead16 = otherEntryPoints[26];
const TKelEntryPoint& KelOffWrite16 = otherEntryPoints[27];
const TKelEntryPoint& KelOffRead32 = otherEntryPoints[28];
const TKelEntryPoint& KelOffWrite32 = otherEntryPoints[29];
const TKelEntryPoint& KelOffRead32D = otherEntryPoints[30];
const TKelEntryPoint& KelOffWrite32D = otherEntryPoints[31];

// Index 0 fills cardCount and index i+1 fills otherEntryPoints[i], which is why this array holds
// 33 names against 32 slots.
const std::array<const char*, 33> DriverExportNames = {
    "KelCardCount",    "KelCardInfo",     "KelCardBase",       "KelIrqWait",    "KelIrqWaitChange",
    "KelDogIrq",       "KelCancel",       "KelCardRelease",    "KelDogSetup",   "KelDogPeriod",
    "KelDogResetSpan", "KelDogFeed",      "KelDogTemperature", "KelDogState",   "KelDogRun",
    "KelDogHalt",      "KelForceRestart", "KelRead8",          "KelWrite8",     "KelRead16",
    "KelWrite16",      "KelRead32",       "KelWrite32",        "KelRead32D",    "KelWrite32D",
    "KelOffRead8",     "KelOffWrite8",    "KelOffRead16",      "KelOffWrite16", "KelOffRead32",
    "KelOffWrite32",   "KelOffRead32D",   "KelOffWrite32D",
};

void LoadDriverLibrary() {
    // After a partial find this check does not stop the call, so each later call looks every name
    // up afresh.
    if (driverLoaded)
        return;
    HMODULE library = LoadLibrary("KELWDM.dll");
    // Without the library the table keeps whatever it held before.
    if (library == nullptr)
        return;
    // Every name is looked up even after one is missing, so the references found are all set.
    cardCount = reinterpret_cast<TKelCardCount>(GetProcAddress(library, DriverExportNames[0]));
    bool allFound = cardCount != nullptr;
    for (size_t i = 0; i < otherEntryPoints.size(); ++i) {
        otherEntryPoints[i] =
            reinterpret_cast<TKelEntryPoint>(GetProcAddress(library, DriverExportNames[i + 1]));
        allFound = allFound && otherEntryPoints[i] != nullptr;
    }
    // A partial find leaves the found pointers set while DriverLoaded stays false.
    driverLoaded = allFound;
}

// The library is not unloaded, so the next LoadDriverLibrary looks every name up again.
void ForgetDriverBinding() {
    driverLoaded = false;
    cardCount = nullptr;
    otherEntryPoints.fill(nullptr);
}

// A stand-in for the maker's driver library, built in variants: with every entry point, without
// KelForceRestart, or with KelCardCount alone. The card count is whatever the test last set.
#include <cstdint>

namespace {
int32_t cardCount = 0;
}

extern "C" {

void SubstituteSetCardCount(int32_t count) {
    cardCount = count;
}

int32_t KelCardCount() {
    return cardCount;
}

#ifndef SUBSTITUTE_CARD_COUNT_ONLY
#define ENTRY_POINT(name)                                                                                    \
    void name() {}
ENTRY_POINT(KelCardInfo)
ENTRY_POINT(KelCardBase)
ENTRY_POINT(KelIrqWait)
ENTRY_POINT(KelIrqWaitChange)
ENTRY_POINT(KelDogIrq)
ENTRY_POINT(KelCancel)
ENTRY_POINT(KelCardRelease)
ENTRY_POINT(KelDogSetup)
ENTRY_POINT(KelDogPeriod)
ENTRY_POINT(KelDogResetSpan)
ENTRY_POINT(KelDogFeed)
ENTRY_POINT(KelDogTemperature)
ENTRY_POINT(KelDogState)
ENTRY_POINT(KelDogRun)
ENTRY_POINT(KelDogHalt)
#ifndef SUBSTITUTE_WITHOUT_FORCE_RESTART
ENTRY_POINT(KelForceRestart)
#endif
ENTRY_POINT(KelRead8)
ENTRY_POINT(KelWrite8)
ENTRY_POINT(KelRead16)
ENTRY_POINT(KelWrite16)
ENTRY_POINT(KelRead32)
ENTRY_POINT(KelWrite32)
ENTRY_POINT(KelRead32D)
ENTRY_POINT(KelWrite32D)
ENTRY_POINT(KelOffRead8)
ENTRY_POINT(KelOffWrite8)
ENTRY_POINT(KelOffRead16)
ENTRY_POINT(KelOffWrite16)
ENTRY_POINT(KelOffRead32)
ENTRY_POINT(KelOffWrite32)
ENTRY_POINT(KelOffRead32D)
ENTRY_POINT(KelOffWrite32D)
#endif
}

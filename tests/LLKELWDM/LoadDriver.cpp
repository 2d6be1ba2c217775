// Binds the driver library as the program does, by its plain file name through the system's search
// order, and prints what it found: "loaded", "partly" (KelCardCount, not every entry point) or
// "missing". The driver tests run it with LD_LIBRARY_PATH naming folders of their own, which the
// system's loader reads only when a process starts.
#include "LLKELWDM.h"

#include <cstdio>

int main() {
    LoadDriverLibrary();
    std::puts(DriverLoaded ? "loaded" : KelCardCount != nullptr ? "partly" : "missing");
    return 0;
}

/*
 * Calls the registration function of the standard controls, common controls and menus.
 */
#include "Register.h"

#include "ComCtrls.h"
#include "Menus.h"
#include "StdCtrls.h"

void RegisterStandardClasses() {
    RegisterStdCtrlsClasses();
    RegisterComCtrlsClasses();
    RegisterMenuClasses();
}

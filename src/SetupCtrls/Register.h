// Makes the board view and setup support classes known to the definition reader; each file
// registers its own class.
#pragma once

void RegisterSetupCtrls();

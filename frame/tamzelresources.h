// The clock program's own resources: dialog templates 100 (clock window), 150 and 151 (helper
// windows), menus 140 (context menu) and 147 (time zone menu), help table 100, pictures 1102
// (alarm button) and 1106 (world map) and the program's icon 1 (window list).
#pragma once

// Registers the resources as those of the program (module handle 0).  Start-up calls it before
// the first window opens; tests that open the program's windows call it too.
void registerProgramResources();

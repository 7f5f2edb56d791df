// The system window classes, registered at the start of the session.  Each class file offers
// one registration function; registry.cpp lists them.
#pragma once

#include "pm/types.h"

namespace pm {

void registerSystemClasses(HAB hab);

void registerFrameClass(HAB hab);
void registerStaticClass(HAB hab);
void registerButtonClass(HAB hab);
void registerEntryFieldClass(HAB hab);
void registerListBoxClass(HAB hab);
void registerComboBoxClass(HAB hab);
void registerSpinButtonClass(HAB hab);
void registerValueSetClass(HAB hab);
void registerSliderClass(HAB hab);
void registerMenuClass(HAB hab);

}  // namespace pm

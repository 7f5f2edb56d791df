// The table of system window classes.  To add a class, declare its registration function in
// registry.h and add one line here.
#include "controls/registry.h"

namespace pm {
namespace {

using ClassRegistration = void (*)(HAB hab);

constexpr ClassRegistration kSystemClasses[] = {
    registerFrameClass,   registerStaticClass,   registerButtonClass,     registerEntryFieldClass,
    registerListBoxClass, registerComboBoxClass, registerSpinButtonClass, registerValueSetClass,
    registerSliderClass,  registerMenuClass,     registerHelpTextClass,
};

}  // namespace

void registerSystemClasses(HAB hab) {
  for (ClassRegistration registerClass : kSystemClasses) registerClass(hab);
}

}  // namespace pm

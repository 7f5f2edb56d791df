// The table of system window classes.  To add a class, declare its registration function in
// registry.h and add one line here.
#include "controls/registry.h"

#include "core/session.h"

namespace pm {
namespace {

constexpr ClassRegistration kSystemClasses[] = {
    registerFrameClass,   registerStaticClass,   registerButtonClass,     registerEntryFieldClass,
    registerListBoxClass, registerComboBoxClass, registerSpinButtonClass, registerValueSetClass,
    registerSliderClass,  registerMenuClass,
};

}  // namespace

void registerSystemClasses(HAB hab) {
  for (ClassRegistration registerClass : kSystemClasses) registerClass(hab);
}

namespace {

// Runs while the library loads, before any session can start.
[[maybe_unused]] const bool kRegisteredWithTheSession =
    (setSystemClassRegistration(registerSystemClasses), true);

}  // namespace

}  // namespace pm

// The table of system window classes.  To add a class, declare its procedure and its
// registration function in classes.h and add one line here.
#include "controls/classes.h"
#include "core/session.h"

namespace pm::controls {
namespace {

constexpr ClassRegistration kSystemClasses[] = {
    registerFrameClass,   registerStaticClass,   registerButtonClass,     registerEntryFieldClass,
    registerListBoxClass, registerComboBoxClass, registerSpinButtonClass, registerValueSetClass,
    registerSliderClass,  registerMenuClass,     registerScrollBarClass,
};

// Runs while the library loads, before any session can start.
[[maybe_unused]] const bool kRegisteredWithTheSession =
    (setSystemClassRegistration(registerSystemClasses), true);

}  // namespace

void registerSystemClasses(HAB hab) {
  for (ClassRegistration registerClass : kSystemClasses) registerClass(hab);
}

}  // namespace pm::controls

/*
 * Fills the fields of Atoms with one XInternAtoms call; names and fields expand from the same
 * list, so position alone pairs each value with its field.
 */
#include "backend/x11/x11atoms.h"

#include <iterator>

namespace pm::x11 {

void Atoms::intern(Display *display) {
#define PM_X11_ATOM_NAME(name) const_cast<char *>(#name),
  char *names[] = {PM_X11_ATOMS(PM_X11_ATOM_NAME)};
#undef PM_X11_ATOM_NAME
  Atom values[std::size(names)] = {};
  XInternAtoms(display, names, static_cast<int>(std::size(names)), False, values);
  const Atom *next = values;
#define PM_X11_ATOM_STORE(name) name = *next++;
  PM_X11_ATOMS(PM_X11_ATOM_STORE)
#undef PM_X11_ATOM_STORE
}

}  // namespace pm::x11

// The dialog template of the help window, the ids of its items and the class of its text view.
#pragma once

#include "pm/resources.h"

namespace pm::help {

constexpr USHORT kHelpWindowId = 0x7F01;
constexpr USHORT kHelpTextId = 1;
constexpr USHORT kHelpContentsListId = 2;
constexpr USHORT kHelpContentsButton = 10;
constexpr USHORT kHelpBackButton = 11;
constexpr USHORT kHelpCloseButton = 12;

// The text view of the help window (help/helptext.cpp), registered with the first help window.
constexpr const char *kHelpTextClass = "#helptext";
void registerHelpTextClass(HAB hab);

extern const PMDLGTEMPLATE kHelpWindowTemplate;

}  // namespace pm::help

// The platform's own resources: the dialog templates of the standard file dialog and of the
// help window.
#pragma once

#include "pm/types.h"

namespace pm::controls {

constexpr USHORT kFileDialogId = 0x7F00;
constexpr USHORT kNameLabel = 257;
constexpr USHORT kNameEntry = 258;
constexpr USHORT kDirectoryLabel = 259;
constexpr USHORT kDirectoryText = 260;
constexpr USHORT kFolderLabel = 261;
constexpr USHORT kFolderList = 262;
constexpr USHORT kFileLabel = 263;
constexpr USHORT kFileList = 264;
constexpr USHORT kHelpButton = 265;

constexpr USHORT kHelpWindowId = 0x7F01;
constexpr USHORT kHelpTextId = 1;
constexpr USHORT kHelpContentsListId = 2;
constexpr USHORT kHelpContentsButton = 10;
constexpr USHORT kHelpBackButton = 11;
constexpr USHORT kHelpCloseButton = 12;

// The module handle under which the platform's resources are registered.
HMODULE platformModule();

}  // namespace pm::controls

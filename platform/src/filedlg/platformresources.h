// The platform's own resources: the dialog template of the standard file dialog.
#pragma once

#include "pm/types.h"

namespace pm::filedlg {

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

// The module handle under which the platform's resources are registered.
HMODULE platformModule();

}  // namespace pm::filedlg

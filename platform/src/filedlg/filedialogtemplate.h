// The dialog template of the standard file dialog and the ids of its items.
#pragma once

#include "pm/resources.h"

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

extern const PMDLGTEMPLATE kFileDialogTemplate;

}  // namespace pm::filedlg

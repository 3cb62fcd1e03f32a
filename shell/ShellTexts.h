#pragma once

// How the shell's tables (WorkBookActions, FrameCommands) give a title or a
// module name: as it stands, or translated; and the mode texts they show.
namespace ShellTexts {
constexpr bool AsIs = true;
constexpr bool Tr = false;
constexpr const char* Browsing = "Browsing Mode";
constexpr const char* Editing = "Editing Mode";
}

// Numbers of the program's resources (Win32Resources.rc), shared by the resource script and the
// code that loads them. Included by the resource compiler too: plain definitions only.
#pragma once

// The program's icon: the lowest-numbered icon, so the one Explorer shows for the file; the
// windows' icon in their title bars and the task switcher.
#define TAVREL_ICON 1

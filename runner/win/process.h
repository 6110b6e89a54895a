#pragma once

// Console and COM set-up of the process. Win32 only; no Qt.

#ifdef _WIN32

// The program has no console of its own: its output goes to the console of the command prompt
// that started it, or, when there is none and a debugger is attached, to a new console.
void AttachConsoleForOutput();

// Opens a new console and points the standard output and error at it. Does nothing when no
// console can be opened.
void CreateAndAttachConsole();

// COM on this thread as a single-threaded apartment, as the system's dialogs need. The result is
// ignored: Qt initialises OLE on the same thread in the same way.
void InitializeComForThread();
void UninitializeComForThread();

#endif

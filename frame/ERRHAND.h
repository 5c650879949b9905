#pragma once
// The one error handler of VELKORS. Every failed file, device or screen
// operation ends here with its error code (screen/DOSERR.h): open files are
// closed, the tick clock stopped, the error screen written (the message for
// the file ErrorFileIndex names, then the two numbers on row 15) and the
// terminal given back with that screen left on it. The program then ends
// with a non-zero status, so that whoever started it sees the failure.
//
// Callers never test for the handler's return: a failure is a value until
// the caller hands it over with FailOnError.

/// Writes the error screen and ends the program with exit status 1.
[[noreturn]] void ErrorHandler(int code);

/// Hands a non-zero error code to ErrorHandler; returns for 0.
void FailOnError(int code);

/// A file that must be closed (flushed) when the program ends on an error,
/// such as an export file being written; registering twice is harmless.
void AtErrorClose(void (*closer)());
void ForgetErrorClose(void (*closer)());

/// The 57-character message shown on row 13 for ErrorFileIndex when the
/// code is 53 (file missing); empty when that index has none.
const char* ErrorMessageFor(int fileIndex);

/// Test seam: every end of the program (error handler and ProgramEnd) calls
/// the hook with its exit status instead of ending the process. A hook
/// that returns still ends the process; tests throw from it to come back.
/// nullptr restores the real end.
void SetProgramExitHook(void (*hook)(int status));

/// Gives the terminal back and ends the process with the status (or calls
/// the test hook). Used by ErrorHandler and ProgramEnd.
[[noreturn]] void EndProgram(int status);

#pragma once
// The classic error codes of the system (what such codes always meant), the
// mapping from the errno of a failed system call, and the German name of
// each code for the reports that name an error in words.
#include <string>

constexpr int ErrIllegalFunction = 5;
constexpr int ErrOutOfMemory = 7;
constexpr int ErrSubscript = 9;
constexpr int ErrTypeMismatch = 13;  // a file item that is not of its type
constexpr int ErrDeviceTimeout = 24;
constexpr int ErrDeviceFault = 25;
constexpr int ErrOutOfPaper = 27;
constexpr int ErrBadFileNumber = 52;
constexpr int ErrFileNotFound = 53;
constexpr int ErrDeviceIO = 57;
constexpr int ErrDiskFull = 61;
constexpr int ErrInputPastEnd = 62;
constexpr int ErrBadFileName = 64;
constexpr int ErrTooManyFiles = 67;
constexpr int ErrPermissionDenied = 70;
constexpr int ErrDiskNotReady = 71;
constexpr int ErrPathFileAccess = 75;
constexpr int ErrPathNotFound = 76;

/// Error code for an errno value; 57 for one without a closer meaning.
int DosErrorFromErrno(int err);

/// German name of an error code (UTF-8), e.g. "Datei nicht gefunden" for 53.
const char* ErrorName(int code);
/// The line every program says for a failure on a file:
/// "Datei nicht gefunden: VKDATEN.DAX (Fehler 53)".
std::string FileMessage(int code, const std::string& file);

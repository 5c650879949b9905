/*
 * Turns the errno of a failed system call into one of the numeric error codes, and such a code
 * into German text. FileMessage takes its words from ErrorName, which searches a constant table.
 * Nothing here keeps state, so calls may come in any order.
 */
#include "timedata/ERRCODES.h"

#include <cerrno>

// Only for a call that has failed: 0 is no success here but falls to the default and gives 57.
// Several errnos share a code, so EACCES and EROFS both come out as 70.
int DosErrorFromErrno(int err) {
  switch (err) {
    case ENOENT: return ErrFileNotFound;
    case ENOTDIR: return ErrPathNotFound;
    case ENOSPC:
    case EDQUOT: return ErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return ErrPermissionDenied;
    case EMFILE:
    case ENFILE: return ErrTooManyFiles;
    case ENAMETOOLONG:
    case EINVAL: return ErrBadFileName;
    case EISDIR:
    case EBUSY:
    case ETXTBSY: return ErrPathFileAccess;
    case ENOMEM: return ErrOutOfMemory;
    case EBADF: return ErrBadFileNumber;
    case ENXIO:
    case ENODEV: return ErrDiskNotReady;
    case ETIMEDOUT: return ErrDeviceTimeout;
    default: return ErrDeviceIO;
  }
}

namespace {

struct NamedError {
  int code;
  const char* name;
};

// A code without a row here gets the fallback text of ErrorName.
const NamedError kNames[] = {
    {ErrIllegalFunction, "Unzulässiger Funktionsaufruf"},
    {ErrOutOfMemory, "Speicher voll"},
    {ErrSubscript, "Index außerhalb des Bereichs"},
    {ErrTypeMismatch, "Ungültiger Dateiinhalt"},
    {ErrDeviceTimeout, "Zeitüberschreitung am Gerät"},
    {ErrDeviceFault, "Gerätefehler"},
    {ErrOutOfPaper, "Kein Papier"},
    {ErrBadFileNumber, "Falsche Dateinummer"},
    {ErrFileNotFound, "Datei nicht gefunden"},
    {ErrDeviceIO, "Ein-/Ausgabefehler am Gerät"},
    {ErrDiskFull, "Datenträger voll"},
    {ErrInputPastEnd, "Eingabe nach Dateiende"},
    {ErrBadFileName, "Falscher Dateiname"},
    {ErrTooManyFiles, "Zu viele Dateien"},
    {ErrPermissionDenied, "Zugriff verweigert"},
    {ErrDiskNotReady, "Laufwerk nicht bereit"},
    {ErrPathFileAccess, "Fehler beim Zugriff auf Pfad/Datei"},
    {ErrPathNotFound, "Pfad nicht gefunden"},
};

}  // namespace

const char* ErrorName(int code) {
  for (const NamedError& e : kNames)
    if (e.code == code) return e.name;
  // Never null, so FileMessage can build a string from it; the number it adds still identifies an
  // unlisted code.
  return "Unbekannter Fehler";
}

std::string FileMessage(int code, const std::string& file) {
  return std::string(ErrorName(code)) + ": " + file + " (Fehler " + std::to_string(code) + ")";
}

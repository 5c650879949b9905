/*
 * Maps an errno value to a classic error code through one switch; several values share a code, and
 * those without a case of their own, such as EIO and EFBIG, come out as ErrDeviceIO.
 */
#include "screen/DOSERR.h"

#include <cerrno>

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

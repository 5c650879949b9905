#pragma once
// Block file I/O on operating-system handles and the in-place file cipher.
// No operation here stops the program or asks the user anything: each one
// records its verdict, which LastError reports, and the caller decides.
// Names are matched without regard to case.
#include <cstdint>
#include <string>
#include <string_view>

/// data[i] ^= key[i mod key length]; nothing for an empty data or key.
void XorCipher(std::string& data, std::string_view key);

/// Opens an existing file for reading and writing; handle -1 on failure.
/// Names that are empty or longer than 78 characters fail at once.
void BlockOpen(std::string_view name, int& handle);
/// Size in bytes, -1 on failure; the file position is unchanged.
int32_t BlockSize(int handle);
/// Reads exactly buffer.size() bytes from the current position; fewer bytes
/// or an empty buffer is a failure.
void BlockRead(int handle, std::string& buffer);
/// Writes all of text at the current position; an empty text is a failure.
void BlockWrite(int handle, std::string_view text);
/// Absolute position; handle 0 is refused.
void BlockSeek(int handle, int32_t position);
/// Handles 0 to 4 (the standard handles of old) are refused.
void BlockClose(int handle);
/// -1 if a file (not a directory) of that name exists, else 0. A missing
/// file is not a failure; other failures are recorded.
int FileExists(std::string_view name);
/// -1 if the last block operation failed, else 0.
int LastError();

/// Enciphers or deciphers the file in place (the same pass does both) with
/// fileKey combined with the module's inner key, in blocks of at most 4096
/// bytes. A file that cannot be opened is left alone. Returns true when the
/// whole file was transformed; after a failure midway the blocks already
/// done are transformed back, so the file is never left half done.
bool FILECRPT(std::string_view name, std::string_view fileKey);
/// The same transformation of a file's bytes in memory (same blocks, same
/// key), for a reader that must leave the stored file as it is.
std::string FileCryptBytes(std::string bytes, std::string_view fileKey);
/// No error and nothing transferred, as at start.
void FileCipherReset();

/*
 * A printer number is turned into a destination through the port table, and the work then goes
 * either straight to a device file or to a CUPS queue over a fresh connection. The table comes
 * from memory if an earlier save failed, else from the per-boot file, else from the print
 * service's current queues, and loading it for a port also refreshes the BIOS port words. Failures
 * while printing are left in gLastError, which PrintText clears at its start. How long a queue
 * operation waits follows from the port's BIOS time-out byte.
 */
#include "screen/PRINTER.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "screen/BIOSDATA.h"
#include "screen/CP437.h"
#include "screen/DOSERR.h"
#include "timedata/RESET.h"

namespace {

// Offsets in the BIOS segment, indexed by printer number minus 1.
constexpr int PortWord[2] = {0x08, 0x0A};
constexpr int TimeoutByte = 0x78;
// One unit of the BIOS time-out byte; a byte of 0 means the usual 20.
constexpr int TimeoutUnitMs = 250;
constexpr int TimeoutDefault = 20;

// Written on the printing path only; a probe leaves the last print's error in place.
int gLastError = 0;
// The table of this run when the per-boot place cannot be written.
std::optional<PortTable> gUnsavedTable;

bool ValidPrinter(int printer) { return printer == 1 || printer == 2; }

// Text of blanks alone gives an empty string. The carriage return is stripped so that a line
// ending in CR LF still yields a plain name.
std::string Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return std::string(s.substr(a, b - a + 1));
}

// A byte of 1 gives 250 ms and a byte of 0 gives 20 * 250 = 5000 ms. The printer number must
// already be 1 or 2, as it selects the byte.
int TimeoutMs(int printer) {
  int units = PeekByte(BiosSegment, TimeoutByte + printer - 1);
  return (units > 0 ? units : TimeoutDefault) * TimeoutUnitMs;
}

// Returning 0 tells CUPS to fail the request when the time-out passes instead of waiting for
// another round.
int GiveUp(http_t*, void*) { return 0; }

// The print service must never ask for a password on the program's screen.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// The limit applies to connecting and, in seconds, to later waits on the connection, so 250
// becomes 0.25. The result is null on failure; otherwise the caller must close it with httpClose.
http_t* Connect(int timeoutMs) {
  cupsSetPasswordCB2(NoPassword, nullptr);
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              timeoutMs, nullptr);
  if (http) httpSetTimeout(http, timeoutMs / 1000.0, GiveUp, nullptr);
  return http;
}

// A queue name without a "/instance" suffix.
std::string QueueName(const std::string& destination) {
  // "office/draft" gives "office". Without a slash, find returns npos and the whole name is kept.
  return destination.substr(0, destination.find('/'));
}

bool IsDeviceFile(const std::string& destination) { return !destination.empty() && destination[0] == '/'; }

// An unanswered or failed request leaves exists false. An attribute absent from the answer keeps
// its default, and since accepting defaults to false, a queue that does not report it counts as
// not ready.
QueueState AskQueue(http_t* http, const std::string& queue) {
  QueueState q;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs",
                                       "printer-state-reasons", "printer-make-and-model"};
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
  // cupsDoRequest frees the request itself; the response belongs to this function and is deleted
  // on both ways out.
  ipp_t* response = cupsDoRequest(http, request, "/");
  // Statuses up to this one are the successful ones, including those where some attributes were
  // ignored.
  if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    ippDelete(response);
    return q;
  }
  q.exists = true;
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) q.state = ippGetInteger(a, 0);
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
    q.accepting = ippGetBoolean(a, 0);
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD))
    for (int i = 0; i < ippGetCount(a); ++i) q.reasons.emplace_back(ippGetString(a, i, nullptr));
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-make-and-model", IPP_TAG_TEXT))
    q.raw = std::string_view(ippGetString(a, 0, nullptr)) == "Local Raw Printer";
  ippDelete(response);
  return q;
}

// The answer holds one printer-name per queue, hence the search for the next one. A failed request
// has no response and gives an empty list.
std::vector<std::string> QueueNames(http_t* http) {
  std::vector<std::string> names;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
  ipp_t* response = cupsDoRequest(http, request, "/");
  for (ipp_attribute_t* a = ippFindAttribute(response, "printer-name", IPP_TAG_NAME); a;
       a = ippFindNextAttribute(response, "printer-name", IPP_TAG_NAME))
    names.emplace_back(ippGetString(a, 0, nullptr));
  ippDelete(response);
  return names;
}

// Uses the usual 5000 ms and not a port's own byte, as the answer covers both ports. The result is
// not saved, so later changes in the print service still show. Without a connection both ports are
// empty.
PortTable AskDefaults() {
  http_t* http = Connect(TimeoutDefault * TimeoutUnitMs);
  if (!http) return DefaultPortTable("", {});
  std::string name;
  if (cups_dest_t* dest = cupsGetNamedDest(http, nullptr, nullptr)) {
    name = dest->name;
    cupsFreeDests(1, dest);
  }
  PortTable table = DefaultPortTable(name, QueueNames(http));
  httpClose(http);
  return table;
}

// Reloads the table on each call, so a swap made by another program takes effect at once. An
// invalid number and a port without a destination both give an empty string.
std::string PortDestination(int printer) {
  if (!ValidPrinter(printer)) return "";
  return PrinterPortsLoad().lpt[printer - 1].destination;
}

bool DeviceWritable(const std::string& path) {
  // Opened without blocking, so that a device that is not ready cannot hang the probe. Nothing is
  // written.
  int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Whatever goes wrong on a device file is the device's I/O error.
int WriteDevice(const std::string& path, std::string_view text) {
  // There is no O_CREAT, so a missing device is an error and does not leave an ordinary file
  // behind.
  int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    gLastError = ErrDeviceIO;
    return 0;
  }
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 also ends the loop, which would otherwise spin without progress.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // An error can surface as late as close, so this fails the print even after all bytes were
  // taken.
  bool ok = close(fd) == 0 && done == text.size();
  if (ok) return -1;
  gLastError = ErrDeviceIO;
  // 300 bytes written before a failure give 44. The remainder is never negative, so it cannot be
  // confused with the -1 of success.
  return static_cast<int>(done % 256);
}

// A refusal by the printer or the service is a device fault; a service
// that cannot be reached or breaks down is an I/O error.
int JobError() {
  // Must be read before another CUPS call replaces the status. A queue that is not accepting jobs
  // has a code in the server error range, so it is named separately to count as a refusal.
  ipp_status_t status = cupsLastError();
  bool refused = (status >= IPP_STATUS_ERROR_BAD_REQUEST && status < IPP_STATUS_ERROR_INTERNAL) ||
                 status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS;
  return refused ? ErrDeviceFault : ErrDeviceIO;
}

// Creates the job, opens the document, writes it and finishes it; the first step that fails skips
// the rest. Only a finished document gives -1.
int SendJob(http_t* http, const std::string& queue, const std::string& utf8) {
  int job = cupsCreateJob(http, queue.c_str(), "velkors", 0, nullptr);
  if (job == 0) {
    gLastError = JobError();
    return 0;
  }
  size_t sent = 0;
  bool ok = cupsStartDocument(http, queue.c_str(), job, "velkors", CUPS_FORMAT_TEXT, 1) == HTTP_STATUS_CONTINUE;
  if (ok) ok = cupsWriteRequestData(http, utf8.data(), utf8.size()) == HTTP_STATUS_CONTINUE;
  if (ok) sent = utf8.size();
  if (ok) ok = cupsFinishDocument(http, queue.c_str()) == IPP_STATUS_OK;
  if (ok) return -1;
  // The error is taken before the cancel, which sets a CUPS status of its own. The cancel keeps an
  // incomplete job from staying in the queue.
  gLastError = JobError();
  cupsCancelJob2(http, queue.c_str(), job, 0);
  return static_cast<int>(sent % 256);
}

int PrintToQueue(int printer, const std::string& queue, std::string_view text) {
  http_t* http = Connect(TimeoutMs(printer));
  if (!http) {
    gLastError = ErrDeviceIO;
    return 0;
  }
  int status = SendJob(http, queue, Cp437ToUtf8(text));
  httpClose(http);
  return status;
}

// The text goes to a second file that is renamed over the old one, so a reader finds either the
// old table or the new one, never half of it.
int WriteTableFile(const std::string& path, const std::string& text) {
  std::string temp = path + ".new";
  // Clears what an interrupted save left behind; with O_EXCL the open would fail on an existing
  // file.
  unlink(temp.c_str());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return DosErrorFromErrno(errno);
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The close comes first in the condition so that it also runs after a failed write.
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), path.c_str()) == 0) return 0;
  // Read before unlink, which may change errno. A short write may set no errno at all, and the
  // fallback below still makes the result nonzero.
  int err = DosErrorFromErrno(errno);
  unlink(temp.c_str());
  return err ? err : ErrDeviceIO;
}

bool ReadTableFile(const std::string& path, std::string& text) {
  // Not blocking: a pipe put in the shared place must not hang the open.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Only our own file counts: /dev/shm is shared by every user.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_size < 4096;
  char buf[4096];
  ssize_t n = ok ? read(fd, buf, sizeof buf) : -1;
  close(fd);
  if (n < 0) return false;
  text.assign(buf, static_cast<size_t>(n));
  return true;
}

}  // namespace

// A runtime directory counts only as an absolute path. The shared place adds the user id, so each
// user has a table of their own. With neither, the result is empty and a save reports a missing
// path.
std::string PortTablePath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/velkor-lpt";
  if (access("/dev/shm", W_OK) == 0) return "/dev/shm/velkor-lpt-" + std::to_string(geteuid());
  return "";
}

// With the queues a, B, C and the default "b", LPT1 is "b" and LPT2 is C; with the default C the
// search wraps round to a. A single queue leaves LPT2 empty, and no default and no queues leave
// both empty.
PortTable DefaultPortTable(const std::string& defaultName, std::vector<std::string> names) {
  PortTable table;
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  std::string first = defaultName.empty() && !names.empty() ? names.front() : defaultName;
  if (first.empty()) return table;
  table.lpt[0] = {Lpt1Address, first};
  std::string base = QueueName(first);
  auto at = std::find_if(names.begin(), names.end(),
                         [&](const std::string& n) { return strcasecmp(n.c_str(), base.c_str()) == 0; });
  // A default that is not in the list starts the search at the first name.
  size_t start = at == names.end() ? 0 : static_cast<size_t>(at - names.begin()) + 1;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& next = names[(start + i) % names.size()];
    // Names are compared without the instance and without case, so LPT2 does not become the same
    // queue as LPT1.
    if (strcasecmp(next.c_str(), base.c_str()) != 0) {
      table.lpt[1] = {Lpt2Address, next};
      break;
    }
  }
  return table;
}

// The parser relies on the fixed width: a line such as "LPT1 0378 office" has its address at
// offset 5 and its destination at offset 10.
std::string PortTableText(const PortTable& table) {
  std::string text;
  for (int i = 0; i < 2; ++i) {
    char head[16];
    std::snprintf(head, sizeof head, "LPT%d %04X ", i + 1, table.lpt[i].address);
    text += head + table.lpt[i].destination + "\n";
  }
  return text;
}

// Both lines must be good before table is assigned, so a false return leaves the caller's table as
// it was. A line may end after the address, which means no destination.
bool ParsePortTable(std::string_view text, PortTable& table) {
  PortTable parsed;
  for (int i = 0; i < 2; ++i) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    std::string key = "LPT" + std::to_string(i + 1) + " ";
    if (line.size() < 9 || line.substr(0, 5) != key || (line.size() > 9 && line[9] != ' ')) return false;
    char* stop = nullptr;
    std::string hex(line.substr(5, 4));
    unsigned long address = std::strtoul(hex.c_str(), &stop, 16);
    // Parsing that stops before the end has met a character that is not a hex digit, as in "03G8".
    if (*stop != '\0') return false;
    parsed.lpt[i] = {static_cast<uint16_t>(address), line.size() > 10 ? Trim(line.substr(10)) : ""};
  }
  table = parsed;
  return true;
}

PortTable LoadPortTable() {
  // Comes first because the file, if there is one, is older than the table that could not be
  // saved.
  if (gUnsavedTable) return *gUnsavedTable;
  std::string text;
  PortTable table;
  std::string path = PortTablePath();
  if (!path.empty() && ReadTableFile(path, text) && ParsePortTable(text, table)) return table;
  return AskDefaults();
}

// A failed save keeps the table in memory for this process. A successful one drops that copy,
// which would otherwise hide later swaps by other programs.
int SavePortTable(const PortTable& table) {
  std::string path = PortTablePath();
  int err = path.empty() ? ErrPathNotFound : WriteTableFile(path, PortTableText(table));
  if (err) gUnsavedTable = table;
  else gUnsavedTable.reset();
  return err;
}

void PortTableToBios(const PortTable& table) {
  for (int i = 0; i < 2; ++i) SetBiosWord(PortWord[i], table.lpt[i].address);
}

PortTable PrinterPortsLoad() {
  PortTable table = LoadPortTable();
  PortTableToBios(table);
  return table;
}

// Address and destination move together: 0378 office and 0278 lab become 0278 lab and 0378 office.
// Once saved, the table no longer follows the print service's default.
void SwapPrinters() {
  PortTable table = LoadPortTable();
  std::swap(table.lpt[0], table.lpt[1]);
  SavePortTable(table);  // when it cannot be kept, the swap holds for this run
  PortTableToBios(table);
}

// The severity suffix is cut off before the comparison, so "media-empty-warning" counts as out of
// paper while "toner-low-warning" does not stop printing. Any reason ending in "-error" does.
bool QueueReady(const QueueState& queue) {
  if (!queue.exists || queue.state == 5 || !queue.accepting) return false;
  for (const std::string& reason : queue.reasons) {
    std::string_view r = reason;
    if (r.ends_with("-error")) return false;
    for (std::string_view suffix : {"-warning", "-report"})
      if (r.ends_with(suffix)) r.remove_suffix(suffix.size());
    if (r == "media-empty" || r == "media-needed" || r == "offline") return false;
  }
  return true;
}

// A device file is ready if it can be opened for writing; a queue is asked for its state. A print
// service that does not answer counts as not ready.
int PrinterProbe(int printer) {
  std::string destination = PortDestination(printer);
  if (destination.empty()) return 0;
  if (IsDeviceFile(destination)) return DeviceWritable(destination) ? -1 : 0;
  http_t* http = Connect(TimeoutMs(printer));
  if (!http) return 0;
  bool ready = QueueReady(AskQueue(http, QueueName(destination)));
  httpClose(http);
  return ready ? -1 : 0;
}

// The byte is set to 1 so that TimeoutMs yields 250 ms for the queue request, then restored. The
// number is checked first because it selects the byte that is overwritten.
int PrinterReady(int printer) {
  if (!ValidPrinter(printer)) return 0;
  int offset = TimeoutByte + printer - 1;
  int saved = PeekByte(BiosSegment, offset);
  PokeByte(BiosSegment, offset, 1);
  int result = PrinterProbe(printer);
  PokeByte(BiosSegment, offset, saved);
  return result;
}

// A queue that cannot be asked counts as not raw, so control codes are then not promised to
// arrive.
bool PrinterTakesControlCodes(int printer) {
  std::string destination = PortDestination(printer);
  if (destination.empty()) return false;
  if (IsDeviceFile(destination)) return true;
  http_t* http = Connect(TimeoutMs(printer));
  if (!http) return false;
  bool raw = AskQueue(http, QueueName(destination)).raw;
  httpClose(http);
  return raw;
}

// The error is cleared even for an empty text. An invalid printer number ends like a port without
// a destination, with the time-out error and 0.
int PrintText(int printer, std::string_view text) {
  gLastError = 0;
  if (text.empty()) return -1;
  std::string destination = PortDestination(printer);
  if (destination.empty()) {
    gLastError = ErrDeviceTimeout;  // no port: the old service timed out too
    return 0;
  }
  if (IsDeviceFile(destination)) return WriteDevice(destination, text);
  return PrintToQueue(printer, QueueName(destination), text);
}

int PrinterLastError() { return gLastError; }

// Drops a swap that exists only in memory; a table saved to the file stays.
void PrinterReset() {
  gLastError = 0;
  gUnsavedTable.reset();
}

namespace {

// Kept only for its initialiser, which hands PrinterReset to ResetOnAll during static
// initialisation.
[[maybe_unused]] const bool gResetAdded = ResetOnAll(PrinterReset);

}  // namespace

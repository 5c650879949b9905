#include "cli/REPAIR.h"

#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/LISTMEND.h"
#include "timedata/TOGETHER.h"
#include "timedata/VKFILES.h"

namespace {

std::string EntriesText(size_t n) { return std::to_string(n) + (n == 1 ? " Eintrag" : " Einträge"); }

std::string RepairReport(const ListMend& m, const std::string& file) {
  switch (m.shape) {
    case ListShape::Clean:
      return file + ": kein Dateiende-Zeichen (Strg+Z) vor dem Ende, " + EntriesText(m.visible) + "; nichts geändert";
    case ListShape::Padding:
      return file + ": hinter dem Dateiende-Zeichen (Strg+Z) nach " + std::to_string(m.mark) + " Bytes nur Füllzeichen (" +
             std::to_string(m.size - m.mark) + " Bytes); dort abgeschnitten, " + EntriesText(m.visible);
    default:
      return MendNotice(m, file);
  }
}

int Run(std::string& out, std::string& err) {
  DirLock lock;
  // a change a killed program left is finished first, and the temporaries of a killed repair go
  if (const int rc = LockWorkDir(lock)) {
    err = FileMessage(rc, lock.file);
    return VelkorFileError;
  }
  ListMend m;
  const std::string file = ResolveName(DayListUpper);
  const int rc = MendDayList(DayListUpper, m);
  UnlockDirectory(lock);
  if (rc == ErrFileNotFound) {
    out = "Keine Tagesliste " + file + "; nichts geändert\n";
    return VelkorOk;
  }
  if (rc) {
    err = FileMessage(rc, file);
    return VelkorFileError;
  }
  if (m.shape == ListShape::Unreadable) {
    err = RepairReport(m, file);
    return VelkorFileError;
  }
  out = RepairReport(m, file) + "\n";
  return VelkorOk;
}

bool Prepare(const CliCall&, CliJob& job, std::string&) {
  job = Run;
  return true;
}

}  // namespace

const CliCommand RepairCommand = {
    .name = "repair",
    .usage = "  repair                   macht Einträge hinter einem Dateiende-Zeichen\n"
             "                           (Strg+Z) in VKLISTE.DAX wieder sichtbar\n",
    .prepare = Prepare,
    .changes = true,
};

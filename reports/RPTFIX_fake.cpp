#include "reports/RPTFIX.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::filesystem::path gPrevious;
std::filesystem::path gDir;

}  // namespace

void EnterWorkDir(const std::string& dataDir) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vkreports.XXXXXX").string();
  gDir = mkdtemp(pattern.data());
  for (const auto& f : std::filesystem::directory_iterator(dataDir))
    std::filesystem::copy_file(f.path(), gDir / f.path().filename());
  gPrevious = std::filesystem::current_path();
  std::filesystem::current_path(gDir);
}

void LeaveWorkDir() {
  std::filesystem::current_path(gPrevious);
  std::filesystem::remove_all(gDir);
}

void WriteDayList(const std::vector<FixtureEntry>& entries) {
  std::string bytes;
  for (const auto& e : entries)
    bytes += e.date + "\r\n" + e.total + "\r\n" + (e.sessions < 0 ? "" : " ") + std::to_string(e.sessions) + " \r\n";
  WriteFileBytes("vkliste.dax", bytes);
}

void WriteFileBytes(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

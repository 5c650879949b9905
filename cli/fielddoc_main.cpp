// fielddoc markdown|man-en|man-de: writes the list of the fields of
// velkor's output forms — the members of `status --json`, the columns of
// the report's CSV, the members of its JSON, the metrics — for the README
// or the manual page velkor(1), from the tables the forms are written from
// (cli/FIGOUT). The README and the pages hold the list between two marker
// lines; the fielddocs target puts it there, and a test fails when what is
// there differs.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/FIGOUT.h"
#include "cli/SESSIONS.h"
#include "cli/SEVERAL.h"

namespace {

struct Entry {
  const char* command;
  const char* english;  // which of its forms, "" for its only one
  const char* german;
  std::vector<std::string> names;
  bool csv = false;  // one word joined by commas, as the header line is
};

std::vector<Entry> Entries() {
  return {
      {"status --json", "", "", StatusFields()},
      {"report --format csv", "a month, a week or days", "ein Monat, eine Woche oder Tage",
       ReportRowFields(PeriodKind::Days), true},
      {"report --format csv", "a year", "ein Jahr", ReportRowFields(PeriodKind::Year), true},
      {"report --format json", "a month", "ein Monat", ReportJsonMembers(PeriodKind::Month, false)},
      {"report --format json", "a year", "ein Jahr", ReportJsonMembers(PeriodKind::Year, false)},
      {"report --format json", "a week", "eine Woche", ReportJsonMembers(PeriodKind::Days, true)},
      {"report --format json", "days from to", "Tage von bis", ReportJsonMembers(PeriodKind::Days, false)},
      {"report --format json", "each of days", "jedes von days", ReportRowFields(PeriodKind::Days)},
      {"report --format json", "each of months", "jedes von months", ReportRowFields(PeriodKind::Year)},
      {"report --format json", "total", "total", ReportTotalFields()},
      {"report --format json", "average", "average", ReportAverageMembers()},
      {"report --hours decimal", "after the fields of each row and the total", "nach den Feldern jeder Zeile und der Summe",
       ReportDecimalFields()},
      {"sessions --format csv", "", "", SessionFields(false), true},
      {"sessions --format json", "each of sessions", "jedes von sessions", SessionFields(false)},
      {"report --dir A --dir B --format csv", "a month, a week or days, then a column per PC",
       "ein Monat, eine Woche oder Tage, dann eine Spalte je PC", SeveralFields(PeriodKind::Days, false), true},
      {"report --dir A --dir B --format csv", "a year, then a column per PC", "ein Jahr, dann eine Spalte je PC",
       SeveralFields(PeriodKind::Year, false), true},
      {"report --dir A --dir B --format json", "each of days", "jedes von days", SeveralFields(PeriodKind::Days, true)},
      {"report --dir A --dir B --format json", "each of months", "jedes von months",
       SeveralFields(PeriodKind::Year, true)},
      {"report --dir A --dir B --format json", "total", "total", SeveralTotalFields()},
      {"sessions --dir A --dir B --format csv", "", "", SessionFields(true), true},
      {"sessions --dir A --dir B --format json", "each of sessions", "jedes von sessions", SessionFields(true)},
      {"metrics", "", "", MetricNames()},
  };
}

std::string Joined(const std::vector<std::string>& names, std::string_view before, std::string_view between,
                   std::string_view after) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out.append(i ? between : before).append(names[i]);
  return out.append(after);
}

// roff: a hyphen as \-, so that it is not broken or turned into a dash.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

void Markdown() {
  std::cout << "| output | its fields, in this order |\n|---|---|\n";
  for (const Entry& e : Entries()) {
    std::cout << "| `" << e.command << "`" << (*e.english ? std::string(", ") + e.english : "") << " | "
              << (e.csv ? Joined(e.names, "`", ",", "`") : Joined(e.names, "`", "`, `", "`")) << " |\n";
  }
}

void Man(bool german) {
  for (const Entry& e : Entries()) {
    const char* which = german ? e.german : e.english;
    std::cout << ".TP\n" << (*which ? ".BR \"" : ".B \"") << Roff(e.command) << "\""
              << (*which ? std::string(" \", ") + which + "\"" : "") << "\n";
    // \% keeps a name from being hyphenated at a line's end
    if (e.csv) {
      std::cout << ".B \\%" << Joined(e.names, "", ",", "") << "\n";
    } else {
      std::vector<std::string> roff;
      for (const std::string& n : e.names) roff.push_back("\\%" + Roff(n));
      std::cout << (roff.size() == 1 ? ".B " : ".BR ") << Joined(roff, "", " \", \" ", "") << "\n";
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view form = argc == 2 ? argv[1] : "";
  if (form == "markdown") {
    Markdown();
  } else if (form == "man-en" || form == "man-de") {
    Man(form == "man-de");
  } else {
    std::cerr << "usage: fielddoc markdown|man-en|man-de\n";
    return 2;
  }
  return std::cout.good() ? 0 : 1;
}

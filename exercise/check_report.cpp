/*
 * Turns the outcome of checking answers against an exercise into text: short lines for one result,
 * and a CSV table or an HTML page for a whole class. Both class reports take their criterion
 * columns from the exercise's compared list and fill the cells through the same two lookups, so
 * they agree on verdicts and differences. Text from rows is escaped for its format just before it
 * is appended.
 */
#include "exercise/check_report.h"

namespace orbiteka {

namespace {

// A field with a comma, quote or line break is wrapped in quotes and its inner quotes are doubled,
// so a,"b" becomes "a,""b""". Other fields, empty ones included, pass unchanged.
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// Works in one pass over the input, so the ampersands it writes are not escaped again.
std::string html_text(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A row without a result was not compared, so its failure text takes the place of the first
// difference.
std::string difference_of(const ClassRow& row) {
  return row.result ? row.result->first_difference : row.failure;
}

// Empty when the row has no result or the result has no verdict for this criterion; callers still
// write the cell, which keeps the columns aligned.
std::string verdict_of(const ClassRow& row, Criterion criterion) {
  if (!row.result) return "";
  const auto verdict = row.result->verdict_of(criterion);
  return verdict ? std::string(verdict_name(*verdict)) : "";
}

}  // namespace

std::vector<std::string> check_lines(const CheckResult& result) {
  std::string right;
  for (const CriterionResult& r : result.results) {
    if (r.verdict != Verdict::right) continue;
    right += right.empty() ? "Right: " : ", ";
    right += criterion_name(r.criterion);
  }
  std::vector<std::string> lines;
  if (result.passed()) {
    // The 7 is the length of "Right: ", so "Right: a, b" becomes "All right: a, b"; change the two
    // together.
    lines.push_back(right.empty() ? "All right" : "All right: " + right.substr(7));
    return lines;
  }
  if (!right.empty()) lines.push_back(right);
  lines.push_back("Not yet: " + result.first_difference);
  return lines;
}

std::string class_csv(const Exercise& exercise, const std::vector<ClassRow>& rows) {
  // Appended piece by piece: GCC 12's optimizer takes "," + text for an
  // overlapping copy and stops the build.
  std::string csv = "file,passed";
  for (const Criterion c : exercise.compared) {
    csv += ',';
    csv += criterion_name(c);
  }
  csv += ",first difference\n";
  for (const ClassRow& row : rows) {
    csv += csv_field(row.file);
    csv += row.passed() ? ",yes" : ",no";
    // Must run over the same list in the same order as the header loop, or verdicts land under the
    // wrong heading.
    for (const Criterion c : exercise.compared) {
      csv += ',';
      csv += csv_field(verdict_of(row, c));
    }
    csv += ',';
    csv += csv_field(difference_of(row));
    csv += '\n';
  }
  return csv;
}

std::string class_html(const Exercise& exercise, const std::vector<ClassRow>& rows) {
  std::size_t passed = 0;
  // Counted ahead of the table because the summary sentence comes before it.
  for (const ClassRow& row : rows) passed += row.passed() ? 1 : 0;
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
      html_text(exercise.title) +
      "</title>\n<style>\nbody { font-family: sans-serif; margin: 2em; }\n"
      "table { border-collapse: collapse; }\n"
      "th, td { border: 1px solid #888; padding: 0.3em 0.6em; text-align: left; }\n"
      ".right { background: #d8f0d8; } .wrong { background: #f6d4d4; }\n"
      "</style>\n</head>\n<body>\n<h1>" +
      html_text(exercise.title) + "</h1>\n";
  for (const std::string& line : exercise.task) page += "<p>" + html_text(line) + "</p>\n";
  page += "<p>" + std::to_string(passed) + " of " + std::to_string(rows.size()) +
          " files right.</p>\n<table>\n<tr><th>file</th><th>passed</th>";
  for (const Criterion c : exercise.compared)
    page += "<th>" + html_text(std::string(criterion_name(c))) + "</th>";
  page += "<th>first difference</th></tr>\n";
  for (const ClassRow& row : rows) {
    page += std::string("<tr class=\"") + (row.passed() ? "right" : "wrong") + "\"><td>" +
            html_text(row.file) + "</td><td>" + (row.passed() ? "yes" : "no") + "</td>";
    for (const Criterion c : exercise.compared)
      page += "<td>" + html_text(verdict_of(row, c)) + "</td>";
    page += "<td>" + html_text(difference_of(row)) + "</td></tr>\n";
  }
  page += "</table>\n</body>\n</html>\n";
  return page;
}

}  // namespace orbiteka

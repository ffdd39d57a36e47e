/*
 * Builds check results by hand and compares the text made from them, so no molecule is read or
 * checked here. One test covers the short lines for a single result, the other the CSV and HTML
 * tables for a class of three files. The lines and the CSV must match whole, while the HTML page
 * is searched for fragments.
 */
#include "exercise/check_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbiteka {
namespace {

CheckResult result_of(std::vector<CriterionResult> results, std::string difference) {
  CheckResult r;
  r.results = std::move(results);
  r.first_difference = std::move(difference);
  return r;
}

TEST(CheckReport, TheProgramsLinesSayWhatIsRightThenTheFirstDifference) {
  struct Case {
    const char* name;
    CheckResult result;
    std::vector<std::string> lines;
  };
  // A "Right" line names just the criteria found right and is left out when there are none; a
  // criterion that was not compared is not mentioned. An empty result still counts as right,
  // without a colon or list.
  const Case cases[] = {
      {"all right",
       result_of({{Criterion::atoms, Verdict::right}, {Criterion::bonds, Verdict::right}}, ""),
       {"All right: atoms, bonds"}},
      {"nothing compared", result_of({}, ""), {"All right"}},
      {"one wrong",
       result_of({{Criterion::atoms, Verdict::right}, {Criterion::bonds, Verdict::wrong}},
                 "an O-H bond of the answer is missing"),
       {"Right: atoms", "Not yet: an O-H bond of the answer is missing"}},
      {"nothing right",
       result_of({{Criterion::atoms, Verdict::wrong}, {Criterion::bonds, Verdict::not_compared}},
                 "the molecule has no atoms yet"),
       {"Not yet: the molecule has no atoms yet"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check_lines(c.result), c.lines);
  }
}

// Texts with commas, quotes and markup go into the table whole.
TEST(CheckReport, TheTableQuotesWhatWouldBreakIt) {
  Exercise exercise;
  exercise.title = "Water <H2O> & \"ice\"";
  exercise.task = {"Build it, then save it."};
  exercise.compared = {Criterion::atoms, Criterion::geometry};
  ClassRow right{
      "A.DAT",
      result_of({{Criterion::atoms, Verdict::right}, {Criterion::geometry, Verdict::right}}, ""),
      ""};
  ClassRow wrong{
      "B, \"2\".DAT",
      result_of({{Criterion::atoms, Verdict::right}, {Criterion::geometry, Verdict::wrong}},
                "one O-H bond is 1.1 angstrom long, more than 0.02 angstrom from the answer's"),
      ""};
  // A file without a result counts as not passed: its criterion cells stay empty and the reason
  // takes the first difference column.
  ClassRow unread{"C.DAT", std::nullopt, "C.DAT line 2: not a molecule file record"};
  const std::vector<ClassRow> rows = {right, wrong, unread};
  // A field holding a comma or quote is quoted and its inner quotes are doubled: B, "2".DAT
  // becomes "B, ""2"".DAT".
  EXPECT_EQ(
      class_csv(exercise, rows),
      "file,passed,atoms,geometry,first difference\n"
      "A.DAT,yes,right,right,\n"
      "\"B, \"\"2\"\".DAT\",no,right,wrong,\"one O-H bond is 1.1 angstrom long, more than 0.02 "
      "angstrom from the answer's\"\n"
      "C.DAT,no,,,C.DAT line 2: not a molecule file record\n");
  const std::string page = class_html(exercise, rows);
  EXPECT_NE(page.find("<title>Water &lt;H2O&gt; &amp; &quot;ice&quot;</title>"), std::string::npos);
  EXPECT_NE(page.find("<p>Build it, then save it.</p>"), std::string::npos);
  // The unread file counts in the total, hence 3 and not 2.
  EXPECT_NE(page.find("<p>1 of 3 files right.</p>"), std::string::npos);
  EXPECT_NE(page.find("<td>B, &quot;2&quot;.DAT</td>"), std::string::npos);
  EXPECT_EQ(page.find("<td>B, \""), std::string::npos);
}

}  // namespace
}  // namespace orbiteka

// Open Babel's messages kept while a molecule is read or written, instead of
// going to standard error, so that a failure can be told in one line.
#pragma once

#include <openbabel/oberror.h>

#include <iostream>
#include <sstream>
#include <string>

namespace orbiteka {

class QuietLog {
 public:
  QuietLog() {
    OpenBabel::obErrorLog.SetOutputStream(&m_messages);
    OpenBabel::obErrorLog.SetOutputLevel(OpenBabel::obError);
  }
  ~QuietLog() { OpenBabel::obErrorLog.SetOutputStream(&std::clog); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

  // The first line that says something.
  std::string first_message() const {
    std::istringstream lines(m_messages.str());
    for (std::string line; std::getline(lines, line);) {
      const auto text = line.find_first_not_of(" =*#");
      if (text != std::string::npos) return line.substr(text);
    }
    return {};
  }

 private:
  std::ostringstream m_messages;
};

}  // namespace orbiteka

// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvelane::calc {

// Where orvelane-calc's words go; each platform's main() gives its own.
class Streams {
 public:
  virtual ~Streams() = default;
  // Writes and flushes UTF-8 text; false, with errno set, when stdout could not take it.
  virtual bool writeOut(std::string_view text) = 0;
  virtual void writeErr(std::string_view text) = 0;
  // A person is watching stderr, so a long read of a film may show its progress there.
  virtual bool errIsTerminal() const = 0;
};

// The C library's stdout and stderr, as bytes; each platform's main() says whether stderr is a
// terminal.
class StdioStreams : public Streams {
 public:
  bool writeOut(std::string_view text) override;
  void writeErr(std::string_view text) override;
};

// Runs orvelane-calc and prints what it says; the process's exit status. A failed write to
// stdout is reported, with status 1.
int runAndPrint(const std::vector<std::string>& arguments, Streams& streams);

}  // namespace orvelane::calc

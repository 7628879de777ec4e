// SPDX-License-Identifier: MIT
// The command line Windows hands a program, written so that it splits back into our arguments.
#include "orvelane/encoder/windows_command_line.h"

#include <gtest/gtest.h>

namespace orvelane::encoder {

namespace {

TEST(WindowsCommandLineTest, EachArgumentIsQuotedAsCommandLineToArgvWReadsIt) {
  struct Row {
    const char* name;
    const char* argument;
    const char* written;
  };
  const Row rows[] = {
      {"plain", "plain", "plain"},
      {"empty", "", R"("")"},
      {"space", "two words", R"("two words")"},
      {"tab", "tab\there", "\"tab\there\""},
      {"quotes", R"(say "hi")", R"("say \"hi\"")"},
      {"a lone quote", R"(")", R"("\"")"},
      {"backslashes without a quote stay", R"(C:\films\a.mkv)", R"(C:\films\a.mkv)"},
      {"a trailing backslash unquoted stays", R"(C:\films\)", R"(C:\films\)"},
      {"a trailing backslash before the closing quote doubles", R"(C:\Program Files\)",
       R"("C:\Program Files\\")"},
      {"backslashes before a quote double, and the quote is escaped", R"(a\\"b)", R"("a\\\\\"b")"},
      {"backslashes inside quotes not before a quote stay", R"(a\\b c)", R"("a\\b c")"},
      {"a share", R"(\\server\share)", R"(\\server\share)"},
      {"Cyrillic", "Фильм 1.mkv", "\"Фильм 1.mkv\""},
      {"an apostrophe is nothing special", "d'Artagnan", "d'Artagnan"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(quoteWindowsArgument(row.argument), row.written);
  }
}

TEST(WindowsCommandLineTest, TheProgramsNameIsQuotedWithoutEscapes) {
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> written;
  };
  const Row rows[] = {
      {"plain", {"ffmpeg", "-i", "in.mkv"}, "ffmpeg -i in.mkv"},
      {"a name with spaces keeps its backslashes",
       {R"(C:\Program Files\ffmpeg\ffmpeg.exe)", "-i", "a film.mkv"},
       R"("C:\Program Files\ffmpeg\ffmpeg.exe" -i "a film.mkv")"},
      {"a name ending in a backslash", {R"(C:\a b\)", "x"}, R"("C:\a b\" x)"},
      {"an empty name", {"", "x"}, R"("" x)"},
      {"a name with a quote cannot be written", {R"(a"b)", "x"}, std::nullopt},
      {"nothing", {}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(windowsCommandLine(row.arguments), row.written);
  }
}

}  // namespace

}  // namespace orvelane::encoder

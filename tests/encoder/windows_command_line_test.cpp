// SPDX-License-Identifier: MIT
// The command line Windows hands a program, written so that it splits back into our arguments.
#include "orvelane/encoder/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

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

// What cmd.exe hands the program once it has read the line: its quotes toggle, and its carets
// escape outside them. exposed: one of its metacharacters was left for it to act on, or a % not
// escaped, which would pair with the next into a variable's name.
std::string cmdReads(const std::string& line, bool& exposed) {
  std::string out;
  bool quoted = false;
  exposed = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '^' && i + 1 < line.size()) {
      out += line[++i];
      continue;
    }
    if (c == '%' || (!quoted && std::string_view("&|<>()").find(c) != std::string_view::npos))
      exposed = true;
    out += c;
  }
  return out;
}

// The words of a command line as CommandLineToArgvW splits it (after the first).
std::vector<std::string> argvOf(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (c == '\\') {
      std::size_t run = 0;
      while (i < line.size() && line[i] == '\\') {
        ++run;
        ++i;
      }
      const bool beforeQuote = i < line.size() && line[i] == '"';
      word.append(beforeQuote ? run / 2 : run, '\\');
      if (beforeQuote && run % 2 == 1) {
        word += '"';
        ++i;
      }
      inWord = true;
    } else if (c == '"') {
      quoted = !quoted;
      inWord = true;
      ++i;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      ++i;
    } else {
      word += c;
      inWord = true;
      ++i;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

TEST(WindowsCommandLineTest, CmdLinesKeepCmdsMetacharactersFromIt) {
  struct Row {
    const char* name;
    std::vector<std::string> words;
    const char* written;
  };
  const Row rows[] = {
      {"plain words stay",
       {"ffmpeg", "-i", "file:C:/films/a.mkv"},
       "ffmpeg -i file:C:/films/a.mkv"},
      {"a space is quoted",
       {"ffmpeg", "file:C:\\my films\\a b.mkv"},
       R"(ffmpeg "file:C:\my films\a b.mkv")"},
      {"brackets and an ampersand go in quotes",
       {"x", "Tom & Jerry (1).mkv"},
       R"(x "Tom & Jerry (1).mkv")"},
      {"commas and equals signs too, which mkdir splits at",
       {"mkdir", "a,b=c"},
       R"(mkdir "a,b=c")"},
      {"a trailing backslash doubles before the closing quote",
       {"mkdir", "C:\\a b\\"},
       R"(mkdir "C:\a b\\")"},
      {"a caret goes in quotes", {"x", "a^b"}, R"(x "a^b")"},
      {"a per cent sign is escaped outside quotes",
       {"x", "100% %PATH%.mkv"},
       R"(x ^"100^% ^%PATH^%.mkv^")"},
      {"a quote is escaped for both readers",
       {"x", R"(say "hi" & go)"},
       R"(x ^"say \^"hi\^" ^& go^")"},
      {"an apostrophe and Cyrillic are nothing special",
       {"x", "Фильм d'Artagnan"},
       "x \"Фильм d'Artagnan\""},
      {"empty", {"x", ""}, R"(x "")"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string line = cmdLine(row.words);
    EXPECT_EQ(line, row.written);
    // What cmd.exe passes on splits back into the words, and nothing was left for it to act on.
    bool exposed = false;
    EXPECT_EQ(argvOf(cmdReads(line, exposed)), row.words);
    EXPECT_FALSE(exposed);
  }
}

}  // namespace

}  // namespace orvelane::encoder

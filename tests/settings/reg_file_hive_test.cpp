#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "fakes.h"
#include "orvelane/settings/reg_file_hive.h"

namespace orvelane::settings {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

fs::perms permissionsOf(const fs::path& path) {
  return fs::status(path).permissions() & fs::perms::all;
}

constexpr uid_t kNobody = 65534;

// Root passes every permission check; the folder then goes to the user the check runs as.
void handOverForChecks(const fs::path& tree) {
  if (geteuid() != 0) return;
  for (const auto& entry : fs::recursive_directory_iterator(tree)) {
    if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << entry.path();
  }
}

// Runs the check in a child process, where file permissions bind: as "nobody" when we are root.
bool inUnprivilegedChild(const std::function<bool()>& check) {
  const pid_t child = fork();
  if (child == 0) {
    const bool dropped = geteuid() != 0 || (setgid(kNobody) == 0 && setuid(kNobody) == 0);
    _exit(dropped && check() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A form whose settings live in a file of a temporary folder.
struct FileForm {
  explicit FileForm(const fs::path& file) : hive(file) {}
  testing::RecordingClipboard clipboard;
  testing::FixedDecimalSeparator separator;
  testing::RecordingShell shell;
  testing::RecordingErrorDisplay errors;
  RegFileHive hive;
  TForm1 form{Platform{clipboard, separator, shell, errors, hive}};
};

class RegFileHiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("orvelane-hive-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    fs::permissions(root, fs::perms::all);  // "nobody" must reach the folders below
    folder = root / "config" / "Kandrimo";
    file = folder / "Orvelane.reg";
  }
  void TearDown() override { fs::remove_all(root); }

  static void startAndChooseDisc(FileForm& app, int disc) {
    app.form.create();
    app.form.windowShown();
    app.form.mediaTypeSelect.userSelect(disc);
  }

  fs::path root, folder, file;
};

TEST_F(RegFileHiveTest, FirstSaveCreatesAPrivateFileTheNextStartLoads) {
  {
    FileForm first(file);
    startAndChooseDisc(first, 0);
    ASSERT_TRUE(first.form.close());
    EXPECT_TRUE(first.errors.messages.empty());
  }
  EXPECT_EQ(permissionsOf(folder), fs::perms::owner_all);
  EXPECT_EQ(permissionsOf(file), fs::perms::owner_read | fs::perms::owner_write);
  const std::string text = readFile(file);
  EXPECT_EQ(text.rfind("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kandrimo\\Orvelane]\n", 0), 0u);
  EXPECT_NE(text.find("\"DiskSize\"=\"4450\"\n"), std::string::npos);
  EXPECT_NE(text.find("\"AudioIndex\"=dword:ffffffff\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 19);  // header, blank, key, 15, blank

  FileForm second(file);
  second.form.create();
  EXPECT_EQ(second.form.mediaTypeSelect.itemIndex(), 0);
  EXPECT_EQ(second.clipboard.texts.back(), "4082.44240477283");
}

TEST_F(RegFileHiveTest, AWindowsExportLoadsAndWhatWeDoNotKnowIsKept) {
  const std::string exported = readFile(std::string(ORVELANE_FIXTURES) + "/windows_export.reg");
  writeFile(file, exported);
  FileForm app(file);
  app.form.create();
  EXPECT_TRUE(app.errors.messages.empty());
  EXPECT_EQ(app.form.audioBitrateSelect.itemIndex(), 7);
  EXPECT_EQ(app.clipboard.texts.back(), "4167.93754610278");
  app.form.windowShown();
  app.form.audioBitrate.userEdit("256");
  ASSERT_TRUE(app.form.close());

  std::string expected = exported;
  expected.replace(expected.find("\"BitrateAudio\"=\"192\""), 20, "\"BitrateAudio\"=\"256\"");
  EXPECT_EQ(readFile(file), expected);
}

TEST_F(RegFileHiveTest, AnUnreadableFileIsSetAsideNotLost) {
  const std::string garbage = readFile(std::string(ORVELANE_FIXTURES) + "/unreadable.reg");
  writeFile(file, garbage);
  FileForm app(file);
  app.form.create();
  EXPECT_TRUE(app.errors.messages.empty());
  EXPECT_TRUE(app.form.diskSize.text().empty());  // not half-loaded
  ASSERT_TRUE(app.form.close());
  EXPECT_EQ(readFile(folder / "Orvelane.reg.unreadable"), garbage);
  EXPECT_TRUE(
      RegDocument::parse(readFile(file), "HKEY_CURRENT_USER\\Software\\Kandrimo\\Orvelane"));

  writeFile(file, garbage);  // a second bad file does not replace the first one set aside
  ASSERT_TRUE(app.form.close());
  EXPECT_EQ(readFile(folder / "Orvelane.reg.unreadable.2"), garbage);
}

TEST_F(RegFileHiveTest, AReadOnlyFolderNamesTheFirstValueAndKeepsTheOldFile) {
  FileForm app(file);
  startAndChooseDisc(app, 2);
  ASSERT_TRUE(app.form.close());
  const std::string saved = readFile(file);
  handOverForChecks(root);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  app.form.mediaTypeSelect.userSelect(3);

  EXPECT_TRUE(inUnprivilegedChild([&] {
    const bool closed = app.form.close();
    return !closed &&
           app.errors.messages == std::vector<std::string>{"Failed to set data for 'BitrateAudio'"};
  }));
  EXPECT_EQ(readFile(file), saved);

  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_TRUE(app.form.close());
  EXPECT_NE(readFile(file).find("\"DiskSize\"=\"47600\""), std::string::npos);
}

TEST_F(RegFileHiveTest, AFullDiscMidwayKeepsEveryValueBeforeIt) {
  FileForm app(file);
  startAndChooseDisc(app, 4);
  // Files may grow only so far: the first values fit, a later whole file does not.
  const std::size_t limit = 300;
  handOverForChecks(root);
  const bool failedMidway = inUnprivilegedChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{limit, limit};
    setrlimit(RLIMIT_FSIZE, &small);
    const bool closed = app.form.close();
    return !closed && app.errors.messages.size() == 1 &&
           app.errors.messages[0] != "Failed to set data for 'BitrateAudio'";
  });
  EXPECT_TRUE(failedMidway);
  // What reached the disc is a whole file holding the values before the one named.
  const std::string stored = readFile(file);
  const auto doc = RegDocument::parse(stored, "HKEY_CURRENT_USER\\Software\\Kandrimo\\Orvelane");
  ASSERT_TRUE(doc);
  EXPECT_NE(doc->find("DiskSize"), nullptr);
  EXPECT_EQ(doc->find("AudioIndex"), nullptr);
  EXPECT_LE(stored.size(), limit);
}

TEST(DefaultHivePath, FollowsXdgConfigHome) {
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string xdg = savedXdg ? savedXdg : "";
  setenv("HOME", "/home/ada", 1);
  setenv("XDG_CONFIG_HOME", "/srv/cfg", 1);
  EXPECT_EQ(defaultHivePath(), fs::path("/srv/cfg/Kandrimo/Orvelane.reg"));
  setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: ignored
  EXPECT_EQ(defaultHivePath(), fs::path("/home/ada/.config/Kandrimo/Orvelane.reg"));
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(defaultHivePath(), fs::path("/home/ada/.config/Kandrimo/Orvelane.reg"));
  setenv("HOME", home.c_str(), 1);
  if (savedXdg) setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
}

}  // namespace
}  // namespace orvelane::settings

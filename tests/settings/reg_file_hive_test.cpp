// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "orvelane/settings/hive_path.h"
#include "orvelane/settings/reg_file_hive.h"
#include "orvelane/testing/fakes.h"

namespace orvelane::settings {
namespace {

namespace fs = std::filesystem;

// The full key with its root, as it stands between the brackets of a settings file;
// RegDocument::parse is given it together with the text.
constexpr std::string_view kKey = "HKEY_CURRENT_USER\\Software\\Kandrimo\\Orvelane";

// Reads the bytes without any line-end conversion. A file that cannot be opened gives an empty
// string, so a missing file shows up as a failed comparison and not as an exception.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates missing parent folders and replaces what the file held. The stream is a temporary, so
// the file is flushed and closed by the end of the statement.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Follows links, so for a linked file this is the target's mode. The mask drops the set-id and
// sticky bits and leaves the nine ordinary ones.
fs::perms permissionsOf(const fs::path& path) {
  return fs::status(path).permissions() & fs::perms::all;
}

// Used both as user and as group number, directly, with no look-up in the user database.
constexpr uid_t kNobody = 65534;

// Root passes every permission check; the folder, and all in it, then goes to the user the check
// runs as.
void handOverForChecks(const fs::path& tree) {
  // Without root the child keeps our own user, who already owns the folder.
  if (geteuid() != 0) return;
  if (lchown(tree.c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << tree;
  for (const auto& entry : fs::recursive_directory_iterator(tree)) {
    // lchown changes a link itself and not what it points to, which may lie outside the folder.
    if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << entry.path();
  }
}

// Runs the check in a child process, where file permissions bind: as "nobody" when we are root.
bool inUnprivilegedChild(const std::function<bool()>& check) {
  // The child works on a copy of our memory: what the check does to a form there never reaches the
  // parent, while its changes to files do.
  const pid_t child = fork();
  if (child == 0) {
    // The group has to go first, since a process that has given up root may no longer change its
    // group.
    const bool dropped = geteuid() != 0 || (setgid(kNobody) == 0 && setuid(kNobody) == 0);
    // _exit leaves without running destructors or the test framework's own ending, which belong to
    // the parent. The exit code is all that comes back, so the check returns a bool; an EXPECT
    // failing in the child would not be counted in the parent.
    _exit(dropped && check() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal has no exit code and counts as a failed check.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A form whose settings live in a file of a temporary folder.
struct FileForm {
  // Members are initialised in the order they are declared, not in the order written here: the
  // notices must come before the hive that is given them, and the hive and the fakes before the
  // form. Moving one of them can hand over an object not yet built.
  explicit FileForm(const fs::path& file) : hive(file, notices) {}
  std::ostringstream notices;
  testing::RecordingClipboard clipboard;
  testing::FixedDecimalSeparator separator;
  testing::RecordingShell shell;
  testing::RecordingErrorDisplay errors;
  RegFileHive hive;
  TForm1 form{Platform{clipboard, separator, shell, errors, hive}};
};

// Whether a user other than the owners can walk down to the folder.
bool othersCanReach(const fs::path& folder) {
  // Walks from the folder up to the root, and one folder without the search bit for others is
  // enough to fail: with /root at mode 0700, /root/tmp is out of reach whatever its own mode.
  for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
    if ((fs::status(at).permissions() & fs::perms::others_exec) == fs::perms::none) return false;
    // The parent of "/" is "/" again, so without this stop the loop would never end. A relative
    // path ends by becoming empty.
    if (at == at.root_path()) break;
  }
  return true;
}

// A fresh folder of the caller's, which the unprivileged checks can enter but no one else write:
// in the caller's temporary folder, or in /tmp when that one is private (TMPDIR under /root).
fs::path makeTestRoot() {
  fs::path base = fs::temp_directory_path();
  // Only root's checks change user; for anyone else the private folder works as it is.
  if (geteuid() == 0 && !othersCanReach(base)) base = "/tmp";
  std::string pattern = (base / "orvelane-hive-XXXXXX").string();
  // mkdtemp writes the chosen name over the six X's, so it needs the string's own buffer, and that
  // string then holds the path.
  if (!mkdtemp(pattern.data()))
    throw fs::filesystem_error("mkdtemp", base, std::error_code(errno, std::generic_category()));
  // mkdtemp makes the folder with mode 0700. 0711 lets other users pass through to a path they
  // know, without listing the folder.
  fs::permissions(pattern, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  return pattern;
}

class RegFileHiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the root exists after this. The settings folder and file are just names, so a test that
    // wants them in place creates them, and the others begin as on a first start.
    root = makeTestRoot();
    folder = root / "config" / "Kandrimo";
    file = folder / "Orvelane.reg";
  }
  // remove_all deletes links without following them, so the tests that link to a device or to a
  // folder lose the link alone.
  void TearDown() override { fs::remove_all(root); }

  // The order is that of a real start: create() loads the settings, the window is shown, and the
  // user chooses after that. Choosing earlier would not test a change made on top of loaded
  // values.
  static void startAndChooseDisc(FileForm& app, int disc) {
    app.form.create();
    app.form.windowShown();
    app.form.mediaTypeSelect.userSelect(disc);
  }

  fs::path root, folder, file;
};

TEST_F(RegFileHiveTest, FirstSaveCreatesAPrivateFileTheNextStartLoads) {
  {
    // The inner scope destroys the first form before the file is examined, so the second one can
    // have its values from the file only.
    FileForm first(file);
    startAndChooseDisc(first, 0);
    ASSERT_TRUE(first.form.close());
    EXPECT_TRUE(first.errors.messages.empty());
  }
  EXPECT_EQ(permissionsOf(folder), fs::perms::owner_all);
  EXPECT_EQ(permissionsOf(file), fs::perms::owner_read | fs::perms::owner_write);
  const std::string text = readFile(file);
  // Searching backwards from position 0 can match at the very start only, so this checks what the
  // text begins with.
  EXPECT_EQ(text.rfind("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kandrimo\\Orvelane]\n", 0), 0u);
  EXPECT_NE(text.find("\"DiskSize\"=\"4450\"\n"), std::string::npos);
  // No audio preset was chosen, and the index -1 is stored as a 32-bit number with all bits set.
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
  // The old and the new entry are both 20 characters long: 14 for the quoted name, 1 for the
  // equals sign and 5 for the quoted number. The rest of the export has to come back byte for
  // byte, in the same order.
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
  // The file is moved with its content unchanged, and the close then writes a new one under the
  // old name.
  EXPECT_EQ(readFile(folder / "Orvelane.reg.unreadable"), garbage);
  EXPECT_EQ(app.notices.str(), "orvelane: the settings file " +
                                   fs::path(file).string().insert(0, "\"") +
                                   "\" could not be read as a registry file; it was moved to \"" +
                                   (folder / "Orvelane.reg.unreadable").string() + "\"\n");
  EXPECT_TRUE(RegDocument::parse(readFile(file), kKey));

  // The form is not loaded again, so the close has to notice by itself that the file on disc has
  // turned bad since the last save.
  writeFile(file, garbage);  // a second bad file does not replace the first one set aside
  ASSERT_TRUE(app.form.close());
  EXPECT_EQ(readFile(folder / "Orvelane.reg.unreadable.2"), garbage);
}

// As the registry refuses to create a key the user may not write: nothing is written, nothing is
// said, and the window closes.
TEST_F(RegFileHiveTest, ASettingsFileThatCannotBeWrittenClosesSilently) {
  struct Row {
    const char* name;
    std::function<void(const fs::path& folder, const fs::path& file)> lock;
  } rows[] = {
      {"read-only folder",
       [](const fs::path& f, const fs::path&) {
         // With read and search but no write permission the file can still be opened, but no file
         // can be created in the folder or renamed into it.
         fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec);
       }},
      {"read-only file",
       [](const fs::path&, const fs::path& f) { fs::permissions(f, fs::perms::owner_read); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(folder);
    FileForm app(file);
    startAndChooseDisc(app, 2);
    // This save runs before the lock and creates the folder and file that the row then protects.
    ASSERT_TRUE(app.form.close());
    const std::string saved = readFile(file);
    // The owner has to change before the lock is set: the unprivileged child then meets the
    // permission bits as the owner, and not as a stranger shut out anyway.
    handOverForChecks(root);
    row.lock(folder, file);
    // Gives the close something new to write; if the lock failed to hold, the file would differ
    // from the saved text.
    app.form.mediaTypeSelect.userSelect(3);

    EXPECT_TRUE(
        inUnprivilegedChild([&] { return app.form.close() && app.errors.messages.empty(); }));
    EXPECT_EQ(readFile(file), saved);
    // Given back so that the next row, and the clean-up at the end, can delete the folder when the
    // tests do not run as root.
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  }
}

// Only a regular file of a sane size is read; whatever else stands in its place is set aside.
TEST_F(RegFileHiveTest, WhatIsNoRegularFileIsSetAsideWithoutBlocking) {
  // The key and a valid DiskSize come first and only the comment after them is too long. A reader
  // that stopped at the limit would load 4450, so the empty field below proves that the file was
  // refused as a whole.
  const std::string big =
      "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kandrimo\\Orvelane]\n"
      "\"DiskSize\"=\"4450\"\n;" +
      std::string(RegFileHive::kMaxFileSize, 'x') + "\n";
  struct Row {
    const char* name;
    std::function<void(const fs::path&)> make;
    fs::file_type setAside;
  } rows[] = {
      {"FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       fs::file_type::fifo},
      {"link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
       fs::file_type::symlink},
      {"folder", [](const fs::path& f) { fs::create_directory(f); }, fs::file_type::directory},
      {"file over the size limit", [&](const fs::path& f) { writeFile(f, big); },
       fs::file_type::regular},
  };
  // A plain open of the FIFO for reading waits for a writer, and /dev/zero never reaches an end,
  // so a reader that did not look at the file type first would hang here.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    row.make(file);
    FileForm app(file);
    app.form.create();
    EXPECT_TRUE(app.form.diskSize.text().empty());
    ASSERT_TRUE(app.form.close());
    // symlink_status looks at the link and not at its target: the link itself must have been
    // moved, and a regular file must now stand in its place.
    EXPECT_EQ(fs::symlink_status(folder / "Orvelane.reg.unreadable").type(), row.setAside);
    EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
    EXPECT_TRUE(RegDocument::parse(readFile(file), kKey));
  }
}

// A file-system error is the registry failure it stands for, never a crash.
TEST_F(RegFileHiveTest, LinksThatLoopAreFailuresNotCrashes) {
  fs::create_directories(folder.parent_path());
  // The target is relative to the folder that holds the link, so the link resolves to itself and
  // each access through it fails with too many levels of links.
  fs::create_symlink("Kandrimo", folder);  // the settings folder links to itself
  {
    FileForm app(file);
    startAndChooseDisc(app, 0);
    // A folder that cannot be reached is treated like one that may not be written: the window
    // closes and no error is shown.
    EXPECT_TRUE(app.form.close());
    EXPECT_TRUE(app.errors.messages.empty());
  }
  fs::remove(folder);
  writeFile(file, "not a registry file");
  // Now the first set-aside name is taken by a link to itself. Following it gives an error instead
  // of a plain yes or no, and the bad file must still end up under the next number.
  fs::create_symlink("Orvelane.reg.unreadable", folder / "Orvelane.reg.unreadable");
  FileForm app(file);
  startAndChooseDisc(app, 0);
  ASSERT_TRUE(app.form.close());
  EXPECT_EQ(readFile(folder / "Orvelane.reg.unreadable.2"), "not a registry file");
}

TEST_F(RegFileHiveTest, ASaveRemovesTheTemporaryFilesOfInterruptedOnesAndNothingElse) {
  writeFile(folder / ".Orvelane.reg.orvelane-save-a1B2c3", "half a save");
  writeFile(folder / ".Orvelane.reg.orvelane-save-Zz9999", "another");
  // The user's own files, whatever their names look like.
  writeFile(folder / ".Orvelane.reg.ABCDEF", "a user's file");
  writeFile(folder / ".Orvelane.reg.notes", "a user's notes");
  writeFile(folder / ".Orvelane.reg.orvelane-save-kept12", "a second name");
  // "kept12" has the same form as the names that are to go, prefix and six characters. What sets
  // it apart is the second hard link, which shows that someone else holds on to the file.
  fs::create_hard_link(folder / ".Orvelane.reg.orvelane-save-kept12", folder / "linked");
  // The three files above that must stay and the hard link; the saved settings file is added in
  // the count at the end.
  std::size_t kept = 4;
  if (geteuid() == 0) {
    // Root can plant one of another user's: not ours to remove.
    writeFile(folder / ".Orvelane.reg.orvelane-save-nobody", "someone else's");
    ASSERT_EQ(lchown((folder / ".Orvelane.reg.orvelane-save-nobody").c_str(), kNobody, kNobody), 0);
    ++kept;
  }
  FileForm app(file);
  startAndChooseDisc(app, 0);
  ASSERT_TRUE(app.form.close());
  EXPECT_FALSE(fs::exists(folder / ".Orvelane.reg.orvelane-save-a1B2c3"));
  EXPECT_FALSE(fs::exists(folder / ".Orvelane.reg.orvelane-save-Zz9999"));
  EXPECT_TRUE(fs::exists(folder / ".Orvelane.reg.ABCDEF"));
  EXPECT_TRUE(fs::exists(folder / ".Orvelane.reg.notes"));
  EXPECT_TRUE(fs::exists(folder / ".Orvelane.reg.orvelane-save-kept12"));
  // Counting the entries also catches what the named checks cannot: a temporary file left by this
  // very save, or a user's file that was lost.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
            static_cast<std::ptrdiff_t>(kept + 1));
}

// The reader takes at most 1 MiB: a save that would write more fails as a full disc does, and
// the file stays as it was.
TEST_F(RegFileHiveTest, ASaveNeverWritesAFileTheNextStartWouldRefuse) {
  std::string content =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kandrimo\\Orvelane]\n"
      "\"BitrateAudio\"=\"19\"\n\n";
  // Each padding line is a comment of exactly 100 bytes, which the parser has to accept.
  const std::string padding = "; " + std::string(97, 'x') + "\n";
  while (content.size() + padding.size() <= RegFileHive::kMaxFileSize)
    content += padding;
  // Fills up to the limit exactly. The text begins with 78 bytes and 10484 padding lines follow,
  // which leaves 98 of the 1048576: 97 semicolons and the line end.
  content += std::string(RegFileHive::kMaxFileSize - content.size() - 1, ';') + "\n";
  ASSERT_EQ(content.size(), RegFileHive::kMaxFileSize);
  writeFile(file, content);

  FileForm app(file);
  app.form.create();
  EXPECT_EQ(app.form.audioBitrate.text(), "19");  // exactly 1 MiB is read
  app.form.windowShown();
  app.form.audioBitrate.userEdit("192");  // one byte more
  EXPECT_FALSE(app.form.close());
  EXPECT_EQ(app.errors.messages, std::vector<std::string>{"Failed to set data for 'BitrateAudio'"});
  EXPECT_EQ(readFile(file), content);
  // The settings file is alone in its folder, so the refused save left no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Dotfile managers keep the file elsewhere and link to it: the link stays, its target is replaced.
TEST_F(RegFileHiveTest, ALinkedFileKeepsItsLinkAndItsMode) {
  const fs::path dotfiles = root / "dotfiles";
  writeFile(dotfiles / "orvelane.reg",
            readFile(std::string(ORVELANE_FIXTURES) + "/windows_export.reg"));
  // Mode 0644 differs from the 0600 a new settings file gets, so the check below can tell a mode
  // that was kept from one freshly set.
  fs::permissions(dotfiles / "orvelane.reg", fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read | fs::perms::others_read);
  fs::create_directories(folder);
  // Relative to the folder of the link: from config/Kandrimo two levels up is the test root. The
  // text of the link is compared later, so turning it into an absolute path would fail too.
  fs::create_symlink("../../dotfiles/orvelane.reg", file);
  FileForm app(file);
  app.form.create();
  EXPECT_EQ(app.form.audioBitrateSelect.itemIndex(), 7);
  app.form.windowShown();
  app.form.audioBitrate.userEdit("256");
  ASSERT_TRUE(app.form.close());

  EXPECT_EQ(fs::read_symlink(file), "../../dotfiles/orvelane.reg");
  EXPECT_NE(readFile(dotfiles / "orvelane.reg").find("\"BitrateAudio\"=\"256\""),
            std::string::npos);
  EXPECT_EQ(permissionsOf(dotfiles / "orvelane.reg"),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dotfiles), fs::directory_iterator()), 1);
}

// A full disc at the close: the file keeps the whole old set, and closing again saves.
TEST_F(RegFileHiveTest, AFullDiscAtTheCloseKeepsTheWholeOldFile) {
  FileForm app(file);
  startAndChooseDisc(app, 4);
  ASSERT_TRUE(app.form.close());
  const std::string saved = readFile(file);
  app.form.mediaTypeSelect.userSelect(1);
  // With the folder in the child's hands the size limit is the only obstacle left; a denied
  // permission would close silently and give a different result.
  handOverForChecks(root);
  const bool failedWhole = inUnprivilegedChild([&] {
    // Files may grow only so far, short of a whole file. The program itself turns the size
    // limit's signal into a failed write.
    const rlimit small{saved.size() / 2, saved.size() / 2};
    // Limits the child alone, which ends right after the check, so the parent's close below can
    // write a whole file.
    setrlimit(RLIMIT_FSIZE, &small);
    // Unlike a file that may not be written, a failed write keeps the window open and is reported,
    // once.
    return !app.form.close() &&
           app.errors.messages == std::vector<std::string>{"Failed to set data for 'BitrateAudio'"};
  });
  EXPECT_TRUE(failedWhole);
  EXPECT_EQ(readFile(file), saved);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  // The child tried on its own copy of the form. The parent's form still holds the new choice and
  // saves it over the old file.
  ASSERT_TRUE(app.form.close());
  EXPECT_NE(readFile(file).find("\"DiskIndex\"=dword:00000001"), std::string::npos);
}

// One close is one new file: one temporary file, renamed once over the old one.
TEST_F(RegFileHiveTest, OneCloseReplacesTheFileOnce) {
  FileForm app(file);
  startAndChooseDisc(app, 1);
  // This first close creates the folder, which must exist to be watched, and its events come
  // before the watch, so just those of the second close are recorded.
  ASSERT_TRUE(app.form.close());
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE), 0);
  app.form.mediaTypeSelect.userSelect(2);
  ASSERT_TRUE(app.form.close());

  std::vector<std::string> events;
  alignas(inotify_event) char buffer[4096];
  // The kernel has queued the events by the time the close returns. The descriptor does not block,
  // so once the queue is empty the read fails and the loop ends instead of waiting.
  for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      const std::string name = event->len ? event->name : "";
      const bool temporary = name.starts_with(".Orvelane.reg.orvelane-save-");
      if (event->mask & IN_CREATE)
        events.push_back(temporary ? "create temporary" : "create " + name);
      if (event->mask & IN_CLOSE_WRITE)
        events.push_back(temporary ? "write temporary" : "write " + name);
      if (event->mask & IN_MOVED_TO) events.push_back("rename to " + name);
      // Events differ in length: a fixed header, then as many bytes of name as "len" says, padding
      // included. Leaving out either part would read the next event from the wrong place.
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  EXPECT_EQ(events, (std::vector<std::string>{"create temporary", "write temporary",
                                              "rename to Orvelane.reg"}));
  EXPECT_NE(readFile(file).find("\"DiskIndex\"=dword:00000002"), std::string::npos);
}

// Killed at any moment of its closes, the program leaves the whole set of one close or another.
TEST_F(RegFileHiveTest, AKillDuringACloseLeavesOneWholeSet) {
  // The fixed seed repeats the same delays on each run, though the point the child has reached by
  // then still varies.
  std::mt19937 random(20261214);
  int whole = 0;
  for (int round = 0; round < 100; ++round) {
    // Carries one byte from the child once its first save is done, so that the kill always finds a
    // file to judge.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      FileForm app(file);
      app.form.create();
      app.form.windowShown();
      // Each round starts at its own thousand, 1000, then 2000 and so on. The loop has no end, so
      // the child never gets to the parent's code below.
      for (long generation = 1000L * (round + 1);; ++generation) {
        const std::string text = std::to_string(generation);
        // All four fields get the same text, so a file with two different texts in them must be a
        // mix of two closes.
        for (TEdit* field : {&app.form.audioBitrate, &app.form.titlesBitrate, &app.form.diskSize,
                             &app.form.overheadEdit}) {
          field->userEdit(text);
        }
        if (!app.form.close()) _exit(1);
        if (generation == 1000L * (round + 1) && write(ready[1], "s", 1) != 1) _exit(1);
      }
    }
    // With our copy of the writing end closed, a child that dies early makes the read below return
    // 0 instead of waiting for ever.
    close(ready[1]);
    char saved = 0;
    ASSERT_EQ(read(ready[0], &saved, 1), 1) << "the child did not save, round " << round;
    close(ready[0]);
    // From 0 to 2999 microseconds, to let the kill fall at different points of a close.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that gave up by itself, because a close or the pipe failed, has an exit code instead
    // of a signal and fails the round.
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

    const auto doc = RegDocument::parse(readFile(file), kKey);
    ASSERT_TRUE(doc) << "round " << round;
    // A set keeps equal texts once, so one entry at the end means that all four values are of the
    // same generation.
    std::set<std::string> texts;
    for (const char* name : {"BitrateAudio", "BitrateTitles", "DiskSize", "Overhead"}) {
      const RegValue* value = doc->find(name);
      ASSERT_NE(value, nullptr) << name << ", round " << round;
      texts.emplace(value->data.begin(), value->data.end());
    }
    EXPECT_EQ(texts.size(), 1u) << "a mix of closes, round " << round;
    whole += texts.size() == 1;
  }
  EXPECT_EQ(whole, 100);
}

TEST(DefaultHivePath, FollowsXdgConfigHome) {
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may replace the memory that getenv points to. After this the old pointer
  // only tells whether the variable was set.
  const std::string xdg = savedXdg ? savedXdg : "";
  setenv("HOME", "/home/ada", 1);
  setenv("XDG_CONFIG_HOME", "/srv/cfg", 1);
  EXPECT_EQ(defaultHivePath(), fs::path("/srv/cfg/Kandrimo/Orvelane.reg"));
  setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: ignored
  EXPECT_EQ(defaultHivePath(), fs::path("/home/ada/.config/Kandrimo/Orvelane.reg"));
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(defaultHivePath(), fs::path("/home/ada/.config/Kandrimo/Orvelane.reg"));
  setenv("HOME", "relative/home", 1);  // not absolute either: the user's entry holds
  // The last resort is the home folder in the user database, which no environment variable
  // changes.
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(defaultHivePath(), fs::path(entry->pw_dir) / ".config/Kandrimo/Orvelane.reg");
  setenv("HOME", home.c_str(), 1);
  // A variable that was not set before stays unset, as the test left it.
  if (savedXdg) setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
}

}  // namespace
}  // namespace orvelane::settings

// orvanel-bank's files appear whole or not at all: whatever stood under the
// name stays when a write fails, concurrent writers each leave a whole file,
// and what is no file is never written into.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "bank/dt1_message.h"
#include "bank/patch_name.h"
#include "bank/patch_number.h"
#include "bank/sysex_check.h"
#include "support/bank_tool_run.h"

#ifdef _WIN32
#include "support/windows_process.h"
#else
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/file_call_shim.h"
#include "support/tool_process.h"
#endif

namespace orvanel {
namespace {

using testing::BankTool;
using testing::Bytes;
using testing::Contains;
using testing::FileOf;
using testing::ReadBytes;
using testing::SeededBank;
using testing::ToolRun;
using testing::WriteBytes;

TEST_F(BankTool, WhatIsNoFileIsNeverWrittenInto) {
  std::filesystem::create_directory(folder.Path() / "a folder");
  std::vector<std::pair<std::string, std::string>> cases = {{"a folder", "is a folder"}};
#ifndef _WIN32
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0666), 0);
  cases.emplace_back("fifo", "is a FIFO");
  // A device of the test's own, never one the machine uses.
  if (mknod(Path("device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) cases.emplace_back("device", "is a device");
#endif
  for (const auto& [name, says] : cases) {
    for (const bool force : {false, true}) {
      SCOPED_TRACE(name + (force ? " --force" : ""));
      std::vector<std::string> arguments = {"generate", Path(name), "--seed", "1"};
      if (force) arguments.push_back("--force");
      const ToolRun run = Tool(arguments);
      EXPECT_EQ(run.exit_code, 2);
      EXPECT_EQ(run.err, "orvanel-bank: " + Path(name) + ": " + says + ", not a file to write\n");
      EXPECT_EQ(run.out, "");
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "a folder"));
#ifndef _WIN32
  EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo")));
#endif
}

std::set<std::string> FileNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A program run while the test goes on.
#ifdef _WIN32
using Started = testing::WindowsProcess;
#else
using Started = testing::ToolProcess;
#endif

// A file's patches as its messages leave the instrument's memory.
struct HeldPatches {
  explicit HeldPatches(const Bytes& file) : check(false) {
    check.Feed(file);
    check.Finish();
  }
  std::optional<Bytes> Slot(std::size_t slot) const {
    if (!check.Memory().AllWritten(SlotAddress(slot), PatchSize)) return std::nullopt;
    Bytes patch(PatchSize);
    check.Memory().CopyValues(SlotAddress(slot), patch);
    return patch;
  }
  SysexCheck check;
};

// Processes that rewrite one file at once: each update lands whole, after the
// others, or the process is refused and says why; none says it is done and
// is lost.
TEST_F(BankTool, ConcurrentUpdatesOfOneFileEachLandOrAreRefused) {
  const Bank bank = SeededBank(12);
  const std::string source = Path("bank.syx");
  FileOf(bank, source);
  const auto patch = [&](std::size_t slot) {
    return Bytes(bank.begin() + static_cast<std::ptrdiff_t>(slot * PatchSize),
                 bank.begin() + static_cast<std::ptrdiff_t>((slot + 1) * PatchSize));
  };
  const std::string keepers = Path("keepers.syx");
  const std::string renamed = Path("renamed.syx");
  FileOf(bank, renamed);
  struct Case {
    const char* what;
    std::string file;
    std::size_t processes;
    std::function<std::vector<std::string>(std::size_t)> arguments;
    // Whether process k's update is in the file; `out`: what it said.
    std::function<bool(std::size_t k, const HeldPatches& file, const std::string& out)> landed;
  };
  const Case cases[] = {
      {"merge --append, each a patch of its own", keepers, 14,
       [&](std::size_t k) {
         return std::vector<std::string>{"merge", keepers, source + ":" + PatchNumber(k), "--append"};
       },
       [&](std::size_t k, const HeldPatches& file, const std::string& out) {
         // It lands where it said it would.
         const std::optional<std::size_t> slot = ParsePatchNumber(out.substr(0, 3));
         return slot && file.Slot(*slot) == patch(k);
       }},
      {"name, each a patch of its own", renamed, 8,
       [&](std::size_t k) {
         return std::vector<std::string>{"name", renamed, PatchNumber(k), "Renamed " + std::to_string(k)};
       },
       [&](std::size_t k, const HeldPatches& file, const std::string&) {
         const std::optional<Bytes> held = file.Slot(k);
         return held && ShownPatchName(*held).starts_with("Renamed " + std::to_string(k) + " ");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<Started>> runs;
    for (std::size_t k = 0; k < c.processes; ++k) {
      const std::string number = std::to_string(k);
      runs.push_back(std::make_unique<Started>(ORVANEL_BANK_TOOL, c.arguments(k), Path("stdout-" + number),
                                               Path("stderr-" + number)));
    }
    std::vector<ToolRun> ended;
    for (const std::unique_ptr<Started>& run : runs) ended.push_back(run->Wait());
    const HeldPatches file(ReadBytes(c.file));
    EXPECT_EQ(file.check.FaultCount(), 0U);
    std::size_t done = 0;
    for (std::size_t k = 0; k < ended.size(); ++k) {
      SCOPED_TRACE(k);
      const ToolRun& run = ended[k];
      if (run.exit_code == 0) {
        ++done;
        EXPECT_TRUE(c.landed(k, file, run.out)) << run.out;
      } else {
        EXPECT_EQ(run.exit_code, 1) << run.err;
        EXPECT_TRUE(Contains(run.err, ": locked by " + c.file + ".lock: another orvanel-bank is writing it"))
            << run.err;
        EXPECT_FALSE(c.landed(k, file, run.out));
      }
    }
    // Nothing but what was said to be done.
    if (c.file == keepers) {
      EXPECT_EQ(file.check.CoveredPatches().size(), done);
    }
    EXPECT_GT(done, 0U);
  }
  std::set<std::string> names = FileNames(folder.Path());
  std::erase_if(names,
                [](const std::string& name) { return name.starts_with("stdout-") || name.starts_with("stderr-"); });
  EXPECT_EQ(names, (std::set<std::string>{"bank.syx", "keepers.syx", "renamed.syx"}));
}

// An empty name is no file: a usage error, whichever command writes.
TEST_F(BankTool, AnEmptyNameIsAUsageError) {
  const std::string bank = Path("bank.syx");
  FileOf(SeededBank(5), bank);
  for (const std::vector<std::string>& command : {std::vector<std::string>{"generate", ""},
                                                  {"extract", bank, "I11", ""},
                                                  {"merge", "", bank + ":I11"},
                                                  {"export", bank, ""},
                                                  {"receive", ""},
                                                  {"receive", "", "--request", "--force"}}) {
    SCOPED_TRACE(::testing::PrintToString(command));
    const ToolRun run = Tool(command);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, "orvanel-bank: the name of the file to write is empty\n");
    EXPECT_EQ(run.out, "");
  }
}

#ifndef _WIN32
// A link keeps being a link: the file it names is what is written, whether
// it is there or not, through any chain of links.
TEST_F(BankTool, ALinkIsFollowedToTheFileItNamesThereOrNot) {
  std::filesystem::create_directory(Path("w"));
  const Bytes bank = FileOf(SeededBank(4), Path("expected.syx"));
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it names
    bool real_there;
    bool force;
  };
  const Case cases[] = {
      {"a link to a file", {{"link.syx", "real.syx"}}, true, true},
      {"a link to nothing", {{"link.syx", "real.syx"}}, false, false},
      {"a link to nothing, with --force", {{"link.syx", "real.syx"}}, false, true},
      {"a link to a link to nothing", {{"link.syx", "middle.syx"}, {"middle.syx", "real.syx"}}, false, false},
      {"a link by its whole path to nothing", {{"link.syx", Path("w/real.syx")}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Path("w"));
    std::filesystem::create_directory(Path("w"));
    for (const auto& [link, names] : c.links) std::filesystem::create_symlink(names, Path("w/" + link));
    if (c.real_there) WriteBytes(Path("w/real.syx"), {1, 2, 3});
    std::vector<std::string> arguments = {"generate", Path("w/link.syx"), "--seed", "4"};
    if (c.force) arguments.push_back("--force");
    const ToolRun run = Tool(arguments);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    for (const auto& [link, names] : c.links) EXPECT_TRUE(std::filesystem::is_symlink(Path("w/" + link))) << link;
    EXPECT_EQ(ReadBytes(Path("w/real.syx")), bank);
  }
  // Without --force a file that the link names is kept; a loop is no file.
  WriteBytes(Path("w/real.syx"), {1, 2, 3});
  const ToolRun kept = Tool({"generate", Path("w/link.syx"), "--seed", "4"});
  EXPECT_EQ(kept.exit_code, 1);
  EXPECT_EQ(kept.err, "orvanel-bank: " + Path("w/link.syx") + ": exists; add --force to replace it\n");
  EXPECT_EQ(ReadBytes(Path("w/real.syx")), (Bytes{1, 2, 3}));
  std::filesystem::create_symlink("b.syx", Path("w/a.syx"));
  std::filesystem::create_symlink("a.syx", Path("w/b.syx"));
  const ToolRun loop = Tool({"generate", Path("w/a.syx"), "--seed", "4", "--force"});
  EXPECT_EQ(loop.exit_code, 1);
  EXPECT_EQ(loop.err, "orvanel-bank: " + Path("w/a.syx") + ": Too many levels of symbolic links\n");
  EXPECT_TRUE(std::filesystem::is_symlink(Path("w/a.syx")));
}

// A tmpfs of 16 KB: a bank (25,536 bytes) cannot fit.
class FullDisk {
 public:
  explicit FullDisk(const std::string& where) : where_(where) {
    std::filesystem::create_directory(where_);
    mounted_ = mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=16k") == 0;
  }
  ~FullDisk() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::string where_;
  bool mounted_;
};

TEST_F(BankTool, AFullDiskLeavesWhatStoodThereAndNoTemporaryFile) {
  const FullDisk disk(Path("small"));
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  const Bytes old(4000, 7);
  WriteBytes(Path("small/bank.syx"), old);
  // Without --force the name that is taken is said first, whatever room is left.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"generate", Path("small/bank.syx"), "--seed", "2", "--force"}, ": No space left on device\n"},
      {{"generate", Path("small/new.syx"), "--seed", "2"}, ": No space left on device\n"},
      {{"generate", Path("small/bank.syx"), "--seed", "2"}, ": exists; add --force to replace it\n"},
  };
  for (const auto& [command, said] : cases) {
    SCOPED_TRACE(command[1] + said);
    const ToolRun run = Tool(command);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "orvanel-bank: " + command[1] + said);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(Path("small/bank.syx")), old);
    EXPECT_EQ(FileNames(Path("small")), std::set<std::string>{"bank.syx"});
  }
}

// The tool with its standard output on `out`: its exit code and what it
// said on standard error.
std::pair<int, std::string> WithOutput(int out, const std::vector<std::string>& arguments, const std::string& err) {
  const pid_t child = fork();
  if (child == 0) {
    dup2(out, STDOUT_FILENO);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(ORVANEL_BANK_TOOL)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const Bytes said = ReadBytes(err);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(said.begin(), said.end())};
}

std::pair<int, std::string> IntoAFullOutput(const std::vector<std::string>& arguments, const std::string& err) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  const std::pair<int, std::string> run = WithOutput(full, arguments, err);
  close(full);
  return run;
}

TEST_F(BankTool, AReportThatCannotBeWrittenIsAFault) {
  const std::string bank = Path("bank.syx");
  FileOf(SeededBank(3), bank);
  for (const std::vector<std::string>& command : {std::vector<std::string>{"check", bank},
                                                  {"show", bank},
                                                  {"show", bank, "I11", "--format", "tsv"},
                                                  {"--help"},
                                                  {"help", "check"}}) {
    SCOPED_TRACE(command[0]);
    EXPECT_EQ(IntoAFullOutput(command, Path("err")),
              std::pair(1, std::string("orvanel-bank: cannot write to standard output: No space left on device\n")));
  }
  // The bank is written: its seed must not be lost.
  EXPECT_EQ(
      IntoAFullOutput({"generate", Path("new.syx"), "--seed", "77"}, Path("err")),
      std::pair(1, "orvanel-bank: " + Path("new.syx") + " is written, but its seed could not be printed: seed 77\n"));
  EXPECT_EQ(ReadBytes(Path("new.syx")), FileOf(SeededBank(77), Path("expected.syx")));
}

// A name with a colon that names no patch is a file's.
TEST_F(BankTool, ASourceNamedWithAColonIsAFile) {
  FileOf(SeededBank(8), Path("take 12:30.syx"));
  const ToolRun run = Tool({"generate", Path("copy.syx"), "--from", Path("take 12:30.syx"), "--amount", "0"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadBytes(Path("copy.syx")), ReadBytes(Path("take 12:30.syx")));
}

// Two writers of one name at once each leave a whole file, the one or the
// other, and a reader meanwhile sees one whole file or the other.
TEST_F(BankTool, ConcurrentWritersEachLeaveAWholeFile) {
  const Bank bank = SeededBank(9);
  FileOf(bank, Path("bank.syx"));
  const Bytes generated = FileOf(SeededBank(10), Path("generated.syx"));
  const Bytes extracted = Dt1Messages(TemporaryPatchAddress, std::span(bank).subspan(5 * PatchSize, PatchSize));
  const std::string same = Path("same.syx");
  FileOf(SeededBank(11), same);
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    testing::ToolProcess writer(ORVANEL_BANK_TOOL, {"generate", same, "--seed", "10", "--force"}, folder);
    testing::ToolProcess other(ORVANEL_BANK_TOOL, {"extract", Path("bank.syx"), "I16", same, "--force"}, folder);
    testing::ToolProcess reader(ORVANEL_BANK_TOOL, {"check", same}, folder);
    const ToolRun wrote = writer.Wait();
    const ToolRun extract = other.Wait();
    const ToolRun read = reader.Wait();
    EXPECT_EQ(wrote.exit_code, 0) << wrote.err;
    EXPECT_EQ(extract.exit_code, 0) << extract.err;
    EXPECT_EQ(read.exit_code, 0) << read.out;
    EXPECT_TRUE(read.out.ends_with(same + ": valid\n")) << read.out;
    const Bytes result = ReadBytes(same);
    EXPECT_TRUE(result == generated || result == extracted);
  }
  std::set<std::string> names = FileNames(folder.Path());
  std::erase_if(names,
                [](const std::string& name) { return name.starts_with("stdout-") || name.starts_with("stderr-"); });
  EXPECT_EQ(names, (std::set<std::string>{"bank.syx", "generated.syx", "same.syx"}));
}

// Any name the file system takes can be written, however long: the
// temporary file's name is cut to fit, never in the middle of a character.
TEST_F(BankTool, AnyNameTheFileSystemTakesCanBeWritten) {
  const Bytes bank = FileOf(SeededBank(6), Path("expected.syx"));
  std::filesystem::create_directory(Path("w"));
  // 255 bytes on ext4, XFS, Btrfs and tmpfs.
  struct statfs about = {};
  ASSERT_EQ(statfs(Path("w").c_str(), &about), 0);
  const auto longest = static_cast<std::size_t>(about.f_namelen);
  std::string accented;  // as long as it may be, with characters of two bytes where the temporary name is cut
  while (accented.size() + 2 <= longest) accented += "\xC3\xA9";
  accented.resize(longest, 'x');
  const std::string names[] = {std::string(longest - 11, 'a'), std::string(longest - 5, 'b'), std::string(longest, 'c'),
                               accented};
  for (const testing::TemporaryKind& kind : testing::BothTemporaryKinds()) {
    for (const std::string& name : names) {
      // First a new file, then one that replaces it.
      for (const bool force : {false, true}) {
        SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(name.size()) + " bytes" +
                     (force ? ", --force" : ""));
        std::vector<std::string> arguments = {"generate", Path("w/" + name), "--seed", "6"};
        if (force) arguments.push_back("--force");
        const ToolRun run = testing::ToolProcess(ORVANEL_BANK_TOOL, arguments, folder, kind.setup).Wait();
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(ReadBytes(Path("w/" + name)), bank);
        EXPECT_EQ(FileNames(Path("w")), std::set<std::string>{name});
      }
      std::filesystem::remove(Path("w/" + name));
    }
  }
  // A byte more than the file system takes is said before anything is made.
  const std::string too_long(longest + 1, 'd');
  const ToolRun run = Tool({"generate", Path("w/" + too_long)});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "orvanel-bank: " + Path("w/" + too_long) + ": File name too long\n");
  EXPECT_TRUE(std::filesystem::is_empty(Path("w")));
}

TEST_F(BankTool, AReplacedFileKeepsItsModeAndOwner) {
  const Bytes bank = FileOf(SeededBank(7), Path("expected.syx"));
  std::filesystem::create_directory(Path("w"));
  const std::string target = Path("w/bank.syx");
  for (const testing::TemporaryKind& kind : testing::BothTemporaryKinds()) {
    for (const mode_t mode : {0600, 0640, 0604, 0660, 0755, 0444}) {
      SCOPED_TRACE(std::string(kind.name) + ", mode " + std::to_string(mode));
      WriteBytes(target, {1, 2, 3});
      ASSERT_EQ(chmod(target.c_str(), mode), 0);
      // Only root may give a file to another; the program keeps what it may.
      const bool given = geteuid() == 0 && chown(target.c_str(), 65534, 65534) == 0;
      const ToolRun run =
          testing::ToolProcess(ORVANEL_BANK_TOOL, {"generate", target, "--seed", "7", "--force"}, folder, kind.setup)
              .Wait();
      EXPECT_EQ(run.exit_code, 0) << run.err;
      EXPECT_EQ(ReadBytes(target), bank);
      struct stat written = {};
      ASSERT_EQ(stat(target.c_str(), &written), 0);
      EXPECT_EQ(written.st_mode & 07777, mode);
      if (given) {
        EXPECT_EQ(written.st_uid, 65534U);
        EXPECT_EQ(written.st_gid, 65534U);
      }
      EXPECT_EQ(FileNames(Path("w")), std::set<std::string>{"bank.syx"});
    }
  }
  // A new file has what the umask leaves of 0666, as any program's.
  const mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(Tool({"generate", Path("w/new.syx")}).exit_code, 0);
  struct stat made = {};
  ASSERT_EQ(stat(Path("w/new.syx").c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 07777, 0666 & ~mask);
}

// The temporary file beside the target is what fails, and is said to.
TEST_F(BankTool, AFailureOfTheTemporaryFileNamesItsCause) {
  std::filesystem::create_directory(Path("w"));
  const ToolRun proc = Tool({"generate", "/proc/version", "--force"});
  EXPECT_EQ(proc.exit_code, 1);
  EXPECT_EQ(proc.err,
            "orvanel-bank: /proc/version: cannot make a temporary file in /proc: No such file or directory\n");

  const Bytes old = {1, 2, 3};
  WriteBytes(Path("w/old.syx"), old);
  for (const std::string name : {"new.syx", "old.syx"}) {
    SCOPED_TRACE(name);
    const ToolRun taken =
        testing::ToolProcess(ORVANEL_BANK_TOOL, {"generate", Path("w/" + name), "--force"}, folder,
                             testing::WithShim({"ORVANEL_SHIM_NO_TMPFILE=1", "ORVANEL_SHIM_NAMES_TAKEN=1"}))
            .Wait();
    EXPECT_EQ(taken.exit_code, 1);
    EXPECT_EQ(taken.err, "orvanel-bank: " + Path("w/" + name) + ": cannot make a temporary file in " + Path("w") +
                             ": every name it tries there is taken\n");
    EXPECT_EQ(ReadBytes(Path("w/old.syx")), old);
    EXPECT_EQ(FileNames(Path("w")), std::set<std::string>{"old.syx"});
  }

  // /dev/stdout into a pipe names the pipe, not a file that is not there.
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  const std::pair<int, std::string> piped = WithOutput(ends[1], {"generate", "/dev/stdout", "--force"}, Path("err"));
  close(ends[0]);
  close(ends[1]);
  EXPECT_EQ(piped, std::pair(2, std::string("orvanel-bank: /dev/stdout: is a FIFO, not a file to write\n")));
}

// A folder that this process may not make files in: one read-only to its
// owner or, for root, who may write there all the same, a read-only tmpfs.
class ReadOnlyFolder {
 public:
  // With `files` in it, each a copy of the file named, as they were before it
  // became read-only: each as writable as any.
  explicit ReadOnlyFolder(const std::string& where, const std::vector<std::pair<std::string, std::string>>& files = {})
      : where_(where) {
    std::filesystem::create_directory(where_);
    mounted_ = geteuid() == 0 && mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=64k") == 0;
    for (const auto& [name, copied] : files) std::filesystem::copy_file(copied, where_ + "/" + name);
    if (mounted_) {
      mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
    } else {
      chmod(where_.c_str(), 0555);
    }
  }
  ~ReadOnlyFolder() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
    chmod(where_.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  // What the system says of a file made in it, if it refuses.
  std::optional<std::string> Refusal() const {
    if (access(where_.c_str(), W_OK) == 0) return std::nullopt;
    return std::strerror(errno);
  }

 private:
  std::string where_;
  bool mounted_;
};

// What keeps a file from being written is named: a folder that takes no new
// file (a file there is rewritten through a new one), for a new file and a
// writable one alike; what is no file to write, before anything is read from
// it, so that merge --append never waits on a FIFO or a pipe.
TEST_F(BankTool, WhatKeepsAFileFromBeingWrittenIsNamed) {
  const std::string bank = Path("bank.syx");
  FileOf(SeededBank(13), bank);
  const ReadOnlyFolder read_only(Path("read-only"), {{"bank.syx", bank}});
  const std::optional<std::string> refusal = read_only.Refusal();
  ASSERT_TRUE(refusal) << "no folder here refuses a new file";
  const std::string inside = Path("read-only/bank.syx");
  const std::string refused = ": cannot write in its folder " + Path("read-only") + ": " + *refusal + "\n";
  ASSERT_EQ(mkfifo(Path("fifo.syx").c_str(), 0666), 0);
  const std::string fifo = Path("fifo.syx") + ": is a FIFO, not a file to write\n";
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string says;
  };
  const Case cases[] = {
      {{"name", inside, "I11", "Kept"}, 1, inside + refused},
      {{"merge", inside, bank + ":I12", "--append"}, 1, inside + refused},
      {{"generate", inside, "--force"}, 1, inside + refused},
      {{"generate", Path("read-only/new.syx")}, 1, Path("read-only/new.syx") + refused},
      {{"merge", Path("fifo.syx"), bank + ":I11", "--append"}, 2, fifo},
      {{"merge", Path("fifo.syx"), bank + ":I11"}, 2, fifo},
      {{"name", Path("fifo.syx"), "I11", "Kept"}, 2, fifo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ToolRun run = testing::ToolProcess(ORVANEL_BANK_TOOL, c.arguments, folder).Wait();
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.err, "orvanel-bank: " + c.says);
  }
  EXPECT_EQ(ReadBytes(inside), ReadBytes(bank));
  EXPECT_EQ(FileNames(Path("read-only")), std::set<std::string>{"bank.syx"});

  // /dev/stdout into a pipe, as in `merge /dev/stdout ... --append | cat`.
  for (const char* append : {"--append", "--force"}) {
    SCOPED_TRACE(append);
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    const std::pair<int, std::string> piped =
        WithOutput(ends[1], {"merge", "/dev/stdout", bank + ":I11", append}, Path("err"));
    close(ends[0]);
    close(ends[1]);
    EXPECT_EQ(piped, std::pair(2, std::string("orvanel-bank: /dev/stdout: is a FIFO, not a file to write\n")));
  }
}

// receive finds out what would keep it from writing its file before it
// listens: a dump that the JD-800 sends is never thrown away.
TEST_F(BankTool, ReceiveChecksItsFileBeforeItListens) {
  const ReadOnlyFolder read_only(Path("read-only"));
  WriteBytes(Path("taken.syx"), {1});
  std::filesystem::create_directory(Path("a folder"));
  const std::string too_long = Path(std::string(256, 'r'));
  struct Case {
    std::string path;
    std::vector<std::string> options;
    int exit_code;
    std::string says;
  };
  std::vector<Case> cases = {
      {Path("nosuchdir/backup.syx"), {"--request"}, 1, "No such file or directory"},
      {too_long, {"--request"}, 1, "File name too long"},
      {"/dev/null", {"--force"}, 2, "is a device, not a file to write"},
      {Path("a folder"), {"--force", "--request"}, 2, "is a folder, not a file to write"},
      {Path("taken.syx"), {}, 1, "exists; add --force to replace it"},
  };
  if (const std::optional<std::string> refusal = read_only.Refusal()) {
    cases.push_back({Path("read-only/backup.syx"),
                     {"--request"},
                     1,
                     "cannot write in its folder " + Path("read-only") + ": " + *refusal});
  } else {
    ADD_FAILURE() << "no folder here refuses a new file";
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + ::testing::PrintToString(c.options));
    std::vector<std::string> arguments = {"receive", c.path, "--timeout", "1"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.err, "orvanel-bank: " + c.path + ": " + c.says + "\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(FileNames(folder.Path()),
            (std::set<std::string>{"a folder", "read-only", "stderr", "stdout", "taken.syx"}));
  EXPECT_EQ(ReadBytes(Path("taken.syx")), Bytes{1});
}
#endif

}  // namespace
}  // namespace orvanel

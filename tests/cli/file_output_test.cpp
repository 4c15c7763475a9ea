// orvanel-bank's files appear whole or not at all: whatever stood under the
// name stays when a write fails, concurrent writers each leave a whole file,
// and what is no file is never written into.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "bank/dt1_message.h"
#include "support/bank_tool_run.h"

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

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

#ifndef _WIN32
std::set<std::string> FileNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A link keeps being a link: the file it names is what is replaced.
TEST_F(BankTool, ALinkIsFollowedToTheFileItNames) {
  WriteBytes(Path("real.syx"), {1, 2, 3});
  std::filesystem::create_symlink("real.syx", Path("link.syx"));
  ASSERT_EQ(Tool({"generate", Path("link.syx"), "--seed", "4", "--force"}).exit_code, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.syx")));
  EXPECT_EQ(ReadBytes(Path("real.syx")), FileOf(SeededBank(4), Path("expected.syx")));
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

// The tool with its standard output on /dev/full: its exit code and what it
// said on standard error.
std::pair<int, std::string> IntoAFullOutput(const std::vector<std::string>& arguments, const std::string& err) {
  const pid_t child = fork();
  if (child == 0) {
    dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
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
  EXPECT_EQ(IntoAFullOutput({"generate", Path("new.syx"), "--seed", "77"}, Path("err")),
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
  std::erase_if(names, [](const std::string& name) { return name.starts_with("stdout-") || name.starts_with("stderr-"); });
  EXPECT_EQ(names, (std::set<std::string>{"bank.syx", "generated.syx", "same.syx"}));
}
#endif

}  // namespace
}  // namespace orvanel

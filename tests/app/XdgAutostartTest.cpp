// Start at login on Linux: the autostart entry is written where the session looks, passes
// desktop-file-validate for awkward program paths too, starts hidden, and goes when switched
// off. (That a session starts it, by dex, is tests/e2e/autostart_test.sh.)

#include "app/XdgAutostart.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace zeltrak::app {
namespace {

// A file that cannot be opened gives an empty string, so the searches in the test then fail on
// their own and print an empty text.
std::string Read(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Its own config home, so nothing of the user's is touched.
class XdgAutostartTest : public ::testing::Test {
 protected:
  // Runs before each test body, so the variable is set before an XdgAutostart is made. The config
  // folder is only named, not created: switching on must make it and the autostart folder inside
  // it.
  void SetUp() override {
    char pattern[] = "/tmp/zeltrak-autostart-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home = pattern;
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  }
  void TearDown() override {
    const std::string command = "rm -rf '" + home + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  std::string home;
};

TEST_F(XdgAutostartTest, TheEntryIsWrittenValidAndRemoved) {
  if (access("/usr/bin/desktop-file-validate", X_OK) != 0) {
    GTEST_SKIP() << "desktop-file-validate is not installed (scripts/deps --test)";
  }
  // A plain path, one with a blank, and one with a dollar sign, a percent sign and double quotes,
  // characters with a meaning of their own in an Exec line.
  for (const std::string program :
       {"/usr/bin/zeltrak", "/opt/my tools/zeltrak", "/home/a$b/100%\"x\"/zeltrak"}) {
    SCOPED_TRACE(program);
    XdgAutostart autostart(program);
    EXPECT_EQ(autostart.EntryPath(), home + "/config/autostart/zeltrak.desktop");
    // Holds in the second and third rounds only because the round before switched the entry off
    // again.
    EXPECT_FALSE(autostart.Enabled());
    ASSERT_EQ(autostart.Set(true), "");
    EXPECT_TRUE(autostart.Enabled());
    const std::string text = Read(autostart.EntryPath());
    EXPECT_NE(text.find(" --hidden\n"), std::string::npos) << text;
    // TryExec carries the bare path, without the quotes that Exec needs around a blank.
    EXPECT_NE(text.find("\nTryExec=" + program + "\n"), std::string::npos) << text;
    // Error output is joined to the pipe, so a mere warning, which may leave the exit status at 0,
    // still shows up in `said` and fails the check for silence.
    const std::string validate = "desktop-file-validate '" + autostart.EntryPath() + "' 2>&1";
    std::FILE* pipe = popen(validate.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512];
    std::string said;
    while (std::fgets(line, sizeof line, pipe) != nullptr) said += line;
    // pclose returns a wait status, from which WEXITSTATUS takes the exit code. The loop above has
    // read to the end first, so the validator can finish writing.
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0) << said << text;
    EXPECT_EQ(said, "") << text;
    ASSERT_EQ(autostart.Set(false), "");
    EXPECT_FALSE(autostart.Enabled());
    EXPECT_EQ(autostart.Set(false), "") << "already gone is no error";
  }
  // The quotes enclose the path alone; with --hidden inside them it would become part of the
  // program's name.
  const std::string quoted = AutostartEntryText("/opt/my tools/zeltrak");
  EXPECT_NE(quoted.find("Exec=\"/opt/my tools/zeltrak\" --hidden\n"), std::string::npos) << quoted;
}

TEST_F(XdgAutostartTest, AFolderThatCannotBeWrittenIsSaid) {
  // Mode 0500 allows listing and entering but not writing, so the autostart folder cannot be made
  // inside.
  ASSERT_EQ(mkdir((home + "/config").c_str(), 0500), 0);
  XdgAutostart autostart("/usr/bin/zeltrak");
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  const std::string why = autostart.Set(true);
  EXPECT_NE(why.find("Cannot make " + home + "/config/autostart"), std::string::npos) << why;
  EXPECT_FALSE(autostart.Enabled());
  // Deleting entries in a folder needs write permission on it, so it is given back before TearDown
  // removes the tree.
  chmod((home + "/config").c_str(), 0700);
}

}  // namespace
}  // namespace zeltrak::app

/*
 * Runs the link opener against a fake xdg-open script that writes each argument it receives on its
 * own line.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/link_opener.h"
#include "tests/support/temp_dir.h"

namespace trailhead::testing {
namespace {

TEST(LinkOpener, OpenerGetsTheAddressAsOneArgumentWithNoShell) {
  TempDir dir;
  const auto record = dir.path() / "args";
  const auto opener = dir.path() / "xdg-open";
  {
    std::ofstream script(opener);
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record.string()
           << "'; done\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  // The script's directory goes first in PATH, so a lookup by name finds it before an installed
  // xdg-open.
  setenv("PATH", (dir.str() + ":" + oldPath).c_str(), 1);
  const std::string hostile =
      "https://example.org/?q=1;touch " + (dir.path() / "pwned").string() + "&x=$(id)";
  EXPECT_TRUE(net::LinkOpener::Open(hostile));
  // The script may still be running when Open returns, so the wait polls for its record, at most
  // 200 x 10 ms = 2 s.
  for (int i = 0; i < 200 && !std::filesystem::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  setenv("PATH", oldPath.c_str(), 1);
  std::ifstream in(record);
  std::string line;
  std::vector<std::string> args;
  while (std::getline(in, line)) args.push_back(line);
  // Splitting the address at ; or & would change this single entry.
  EXPECT_EQ(args, std::vector<std::string>{hostile});
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));
}

}  // namespace
}  // namespace trailhead::testing

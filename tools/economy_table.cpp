// Prints the economy table (rewards, and missions to afford each jeep) from the content files,
// in the Markdown that content/README.md shows.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "content/economy_table.h"

int main(int argc, char** argv) {
  std::filesystem::path contentDir = TRAILHEAD_SOURCE_CONTENT_DIR;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--content-dir") == 0 && i + 1 < argc) {
      contentDir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: economy_table [--content-dir DIR]\n");
      return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
  }
  std::string error;
  const trailhead::content::EconomyContent economy =
      trailhead::content::LoadEconomy(contentDir, &error);
  if (!error.empty()) {
    std::fprintf(stderr, "economy_table: %s\n", error.c_str());
    return 1;
  }
  std::fputs(trailhead::content::EconomyTableMarkdown(economy).c_str(), stdout);
  return 0;
}

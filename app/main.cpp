#include <cstdio>

#include "app/boot/game.h"
#include "app/boot/options.h"
#include "app/boot/standard_output.h"

int main(int argc, char** argv) {
  using namespace trailhead::app;
  // Before anything is printed, so that a closed pipe shows as a failed write.
  Game::InstallStopSignals();
  Options options;
  std::string message;
  switch (ParseOptions(argc, argv, &options, &message)) {
    case ParseOutcome::PrintedAndExit:
      std::fputs(message.c_str(), stdout);
      return FinishStandardOutput(Success);
    case ParseOutcome::UsageError:
      std::fprintf(stderr, "trailhead: %s\n%s", message.c_str(), UsageText().c_str());
      return BadUsage;
    case ParseOutcome::Run:
      break;
  }
  Game game(std::move(options));
  int exitCode = Success;
  if (!game.Boot(&exitCode)) return exitCode;
  return game.Run();
}

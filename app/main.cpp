#include <cstdio>

#include "app/boot/game.h"
#include "app/boot/options.h"

int main(int argc, char** argv) {
  using namespace trailhead::app;
  Options options;
  std::string message;
  switch (ParseOptions(argc, argv, &options, &message)) {
    case ParseOutcome::PrintedAndExit:
      std::fputs(message.c_str(), stdout);
      return Success;
    case ParseOutcome::UsageError:
      std::fprintf(stderr, "trailhead: %s\n%s", message.c_str(), UsageText().c_str());
      return BadUsage;
    case ParseOutcome::Run:
      break;
  }
  Game::InstallStopSignals();
  Game game(std::move(options));
  int exitCode = Success;
  if (!game.Boot(&exitCode)) return exitCode;
  return game.Run();
}

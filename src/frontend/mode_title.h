#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"

namespace trailhead::frontend {

/// Writes the chosen mode's name (`titles`, by the stored mode) into `title` each time its
/// panel opens; a mode without a name leaves the text as it was. Main thread only.
class ModeTitle final : public engine::Component {
 public:
  engine::Ref<ui::Text> title;
  std::vector<std::string> titles;

  /// Engine hook, each time the panel is shown: reads the stored mode.
  void OnEnable() override;
};

}  // namespace trailhead::frontend

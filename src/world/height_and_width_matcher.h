#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"

namespace trailhead::world {

/// Sizes an image once so that its width equals its parent's height (its height is kept)
/// and switches on aspect preservation. Until the image is known (authored, or found on
/// this object) and both it and its parent have been laid out, it tries again every
/// frame; after the first success it does nothing more. Main thread only.
class HeightAndWidthMatcher : public engine::Component {
 public:
  engine::Ref<ui::Image> _image;
  /// Set once the image has been sized.
  bool isSetted = false;

  /// Tries to size the image (engine hook).
  void Update() override;

 private:
  bool TryMatch();
};

}  // namespace trailhead::world

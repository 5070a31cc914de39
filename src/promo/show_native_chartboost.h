#pragma once

#include "platform/engine/component.h"
#include "promo/custom_prmotional_list_no.h"

namespace trailhead::promo {

/// Sits inside the large promo panel: each time it is enabled it asks the image popup of its
/// list to open. Main thread only.
class ShowNativeChartboost : public engine::Component {
 public:
  /// Set by the container before activation.
  CustomPrmotionalListNo customPrmotionalListNo = CustomPrmotionalListNo::ListNo1;

  int listNoToGoIndex() const { return listNoToGo; }

 protected:
  void OnEnable() override;

 private:
  int listNoToGo = 0;
};

}  // namespace trailhead::promo

// Gives the named parts under its object (the showroom's car bodies) a material of their own as
// they appear, so that a paint picker tints those parts and nothing else around them.
#pragma once
#include "platform/engine/Component.h"

#include <string>
#include <vector>

namespace tg::presentation {

class PaintParts : public Component {
    TG_COMPONENT(PaintParts)
   public:
    static void Describe(ClassBuilder<PaintParts>& c);

    std::vector<std::string> partNames;  // object names of the paintable parts

    // Update: every frame (cars come and go as the player browses): fits new parts.
    void Update() override;
};

}  // namespace tg::presentation

using tg::presentation::PaintParts;

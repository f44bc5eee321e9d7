// The size of the player's crowd, readable while firing: the guys waiting and the guys in flight, written
// into a label beside a guy icon on the game panel. It pops when the crowd grows (a gate, converted enemies)
// so a good shot is seen as well as counted.
//   // content: { "type": "UICrowdCounter", "countText": "@.../Crowd/Count:TextLabel", "pop": "@.../Crowd" }
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/TextLabel.h"

namespace game {

class UICrowdCounter : public engine::Component {
    TOPPLE_COMPONENT(UICrowdCounter)
public:
    engine::Ref<engine::TextLabel> countText;
    engine::Ref<engine::SceneObject> pop;  // scaled up and back when the crowd grows; optional
    float popScale = 1.3f;

    void OnFrame() override;

    int Shown() const { return shown_; }
    // Waiting and flying guys of the level, 0 without a level flow.
    static int CrowdSize();

    static void Describe(engine::TypeInfo<UICrowdCounter>& t);

private:
    int shown_ = -1;
    int popTween_ = -1;
};

} // namespace game

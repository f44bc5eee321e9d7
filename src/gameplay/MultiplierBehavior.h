// A multiplier gate in the path of the fired guys (tag "Multiplier", a trigger collider, a label such as
// "x3" or "+5"). The first fired guy through it activates it once: the look changes, the gate punches,
// `amount` new guys are born around that guy and fired at once, and a "+n" message floats up. Every later
// guy passes through. A share larger than `kBornPerStep` is born over the next steps, that many a step, each
// around where the activating guy has flown by then (a level's gates make a handful; a stress crowd's make
// hundreds, which in one step would stall the frame; they grow in over 0.2 s either way). Each gate takes a
// unique ID from the registry at start, and registers in no group.
//   gate->operation = Operation::MULTIPLY;  gate->amount = 3;  gate->UpdateText();   // "x3"
//   gate->Activate(guy);                                                           // GuyBehavior's trigger
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/ui/TextLabel.h"

#include <memory>
#include <string>

namespace game {

class GuyBehavior;

// The kind of gate, as its label shows it; both spawn `amount` guys.
enum class Operation { MULTIPLY = 0, ADD = 1 };

class MultiplierBehavior : public engine::Component {
    TOPPLE_COMPONENT(MultiplierBehavior)
public:
    Operation operation = Operation::MULTIPLY;
    int amount = 0;                                  // number on the label and guys spawned
    engine::Ref<engine::TextLabel> multiplierText;  // the gate's label
    std::shared_ptr<engine::Template> guyTemplate;   // copied for each spawned guy (carries a GuyBehavior)
    engine::Ref<engine::SceneObject> inactiveImage;  // the look before activation
    engine::Ref<engine::SceneObject> activeImage;    // the look after activation

private:
    std::string uniqueID;  // the gate's ID in the registry

public:
    bool unvisibleActivation = false;  // on activation hide the label instead of showing activeImage
    bool isActive = false;             // activated; set once, never cleared

    static constexpr float kSpawnRadius = 1.2f;
    static constexpr float kPunchTime = 0.5f;
    static constexpr int kBornPerStep = 48;

    void OnStart() override;
    void OnPhysicsStep() override;

    virtual void Activate(GuyBehavior& guy);
    void UpdateText();
    void Reset();

    const std::string& UniqueID() const { return uniqueID; }

    static void Describe(engine::TypeInfo<MultiplierBehavior>& t);

    int UnbornCount() const { return unborn_; }

private:
    void SetText();
    void BearGuys(int count);

    int unborn_ = 0;                     // guys of the activation still to be born
    engine::Ref<GuyBehavior> bearer_;    // the guy that activated the gate, around which they are born
    engine::Vec3 bearerPosition_{0};     // where it was last seen
};

} // namespace game

TOPPLE_ENUM(game::Operation, MULTIPLY, ADD)

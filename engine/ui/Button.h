// Button: a control clicked by a press and a release over the same button. Click listeners are content-bound
// calls (`onClick`, run first, in order) and C++ callbacks added by code (in the order added). The button's
// rectangle takes presses itself; presses on its children reach the nearest enabled button above them.
// A button works while it is interactable, enabled, active and under no non-interactable canvas group; it
// tints the Image on its own object by its state. The component belongs to its object.
//   auto* b = o.AddComponent<engine::Button>();
//   int id = b->AddListener([] { engine::Log::Info("tapped"); });
//   b->onClick.push_back({.target = handler, .method = "Restart"});
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <vector>

namespace engine {

class Button : public Component {
    TOPPLE_COMPONENT(Button)
public:
    bool interactable = true;
    std::vector<BoundCall> onClick;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    static void Describe(TypeInfo<Button>& t);

    using Listener = std::function<void()>;
    int AddListener(Listener listener);  // returns an id for RemoveListener
    void RemoveListener(int id);
    void RemoveAllListeners();
    size_t ListenerCount() const { return listeners_.size(); }

    // Interactable, enabled, active in the hierarchy and under interactable groups only.
    bool IsInteractable() const;
    // A press that began on this button is still held.
    bool IsPressed() const;
    // The tint for the current state, multiplied into the Image on this object.
    Color CurrentTint() const;
    // Runs the listeners as a click does; ignored while not interactable.
    void Click();

private:
    struct Entry {
        int id;
        Listener call;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

} // namespace engine

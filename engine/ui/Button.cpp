/*
 * Holds a button's C++ listeners, works out whether it can be used and how it is tinted, and runs
 * a click. The same IsInteractable test gates both the tint and Click, so a button that shows its
 * disabled colour also ignores clicks. The pressed state is not kept here but compared with the
 * world's shared UiState, so at most one button per world counts as pressed.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/detail/Layout.h"
#include "engine/ui/detail/UiState.h"

#include <algorithm>

namespace engine {

TOPPLE_REGISTER_COMPONENT(Button)

void Button::Describe(TypeInfo<Button>& t) {
    t.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Method("Click", &Button::Click);
}

int Button::AddListener(Listener listener) {
    // Ids rise from 1 and are not reused after a removal, so a stale id cannot remove a newer
    // listener.
    int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Button::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void Button::RemoveAllListeners() { listeners_.clear(); }

bool Button::IsInteractable() const {
    if (!interactable || !enabled() || IsDestroyed() || !sceneObject().activeInTree()) return false;
    return detail::GroupsAbove(sceneObject()).interactable;
}

bool Button::IsPressed() const {
    World* w = world();
    return w && detail::UiState::Of(*w).pressedButton == this;
}

Color Button::CurrentTint() const {
    if (!IsInteractable()) return disabledColor;
    return IsPressed() ? pressedColor : normalColor;
}

void Button::Click() {
    if (!IsInteractable()) return;
    // Listeners may change the lists (or destroy this button); the click runs over them as they stood.
    Ref<Button> self(this);
    std::vector<BoundCall> bound = onClick;
    std::vector<Listener> calls;
    calls.reserve(listeners_.size());
    for (const auto& e : listeners_) calls.push_back(e.call);
    for (const auto& call : bound) {
        // Checked before each call, because the one before may have destroyed the button; the
        // calls left over are then dropped.
        if (!self) return;
        if (call.target) call.Invoke();
        else {
            const std::string path = sceneObject().Path();
            Log::Warning("Button \"" + path + "\" has a click listener \"" + call.method +
                         "\" without a target; bind it to a component or remove it");
        }
    }
    for (const auto& call : calls) {
        if (!self) return;
        // An empty std::function throws when called, so it is skipped.
        if (call) call();
    }
}

} // namespace engine

// The browser backend's pieces that run anywhere: DOM key codes to keys.
#include "engine/platform/WebWindow.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(WebWindow, DomKeyCodesMapToKeys) {
    const struct {
        const char* code;
        std::optional<Key> key;
    } cases[] = {
        {"KeyA", Key::A}, {"KeyW", Key::W}, {"KeyZ", Key::Z}, {"Digit0", Key::Num0}, {"Digit9", Key::Num9},
        {"Space", Key::Space}, {"Enter", Key::Return}, {"Escape", Key::Escape}, {"Equal", Key::Equals},
        {"Minus", Key::Minus}, {"Backquote", Key::Backquote}, {"ArrowUp", Key::Up}, {"ArrowLeft", Key::Left},
        {"ShiftLeft", Key::LeftShift}, {"ControlRight", Key::RightControl}, {"AltRight", Key::RightAlt},
        {"F1", Key::F1}, {"F3", Key::F3}, {"F12", Key::F12},
        // Not keys the game knows, or not codes at all.
        {"Keya", std::nullopt}, {"KeyAB", std::nullopt}, {"Digit", std::nullopt}, {"F13", std::nullopt},
        {"F0", std::nullopt}, {"Numpad1", std::nullopt}, {"MetaLeft", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(KeyFromDomCode(c.code), c.key);
    }
}

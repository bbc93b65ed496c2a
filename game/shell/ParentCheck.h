#pragma once
// The grown-ups' gate in front of every link that leaves the game (the store
// page of the rate prompt and of the rate button). The panel names three
// numbers in words ("seven, two, five") and shows a keypad of 1 to 9: a
// grown-up who reads the words taps them in order and the link opens; a child
// tapping at random almost never gets three right in a row. One wrong number
// shakes the panel and closes it (failed), the close button or the back key abandons it;
// either way the link stays closed.
//
// On by default; the preferences key "ParentCheck" set to 0 turns it off, and
// links then open at once.
#include "engine/core/Component.h"

#include <array>
#include <string>

namespace wl {
class Text;
}

namespace wardlark {

// 1 (or absent): the check is on; 0: links open without it.
inline constexpr const char* kParentCheckKey = "ParentCheck";

class ParentCheck : public wl::Component {
public:
    // Set by the level designer: the panel shown while asking (inactive
    // otherwise), the label that names the numbers and the one that shows the
    // numbers tapped so far.
    wl::Ref<wl::GameObject> panel;
    wl::Ref<wl::Text> questionText;
    wl::Ref<wl::Text> answerText;

    // Opens `url` once a grown-up passes the check of the current scene; with
    // the check turned off, at once. Without a check in the scene the link is
    // refused with an error line (nothing leaves the game unchecked).
    static void OpenLink(const std::string& url);
    static bool Enabled();
    static ParentCheck* InScene();

    // Shows the panel with three new numbers for `url`. A request while one is
    // being asked is ignored.
    void Ask(std::string url);
    // Bound to the keypad buttons (1 to 9) and to the close button.
    void DigitPressed(int digit);
    void Cancel();

    bool Asking() const { return asking_; }
    const std::array<int, 3>& Digits() const { return digits_; }

    void OnFrame() override;

private:
    wl::Sequence CloseAfterWrongNumber();
    void Close();
    void ShowAnswer();

    bool asking_ = false;
    std::string url_;
    std::array<int, 3> digits_{};
    int entered_ = 0;
};

} // namespace wardlark

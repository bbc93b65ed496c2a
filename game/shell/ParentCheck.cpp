/*
 * Holds back a link until three numbers named in words have been tapped in order. OpenLink finds
 * the scene's check and passes the link to Ask, which draws the numbers and shows the panel;
 * DigitPressed then compares each tap with the next number. The asking_ flag gates the keypad, the
 * close button and the back key, so input outside a question does nothing. Passing, cancelling and
 * failing all end in Close, which forgets the link and hides the panel.
 */
#include "game/shell/ParentCheck.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Links.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Graphic.h"
#include "game/audio/SoundManager.h"

namespace wardlark {

WL_COMPONENT(ParentCheck, 0) {
    t.Field("panel", &ParentCheck::panel);
    t.Field("questionText", &ParentCheck::questionText);
    t.Field("answerText", &ParentCheck::answerText);
    t.Op("DigitPressed", &ParentCheck::DigitPressed);
    t.Op("Cancel", &ParentCheck::Cancel);
}

namespace {
constexpr double kWrongNumberSeconds = 0.5;
// Indexed by the digit itself, so the order must stay numeric; "zero" keeps the positions aligned
// although the draw starts at 1.
constexpr const char* kWords[10] = {"zero", "one", "two",   "three", "four",
                                    "five", "six", "seven", "eight", "nine"};
} // namespace

bool ParentCheck::Enabled() {
    // An absent key counts as 1. The setting is read on each call, so a change applies from the
    // next link on.
    return wl::Preferences::Instance().GetInt(kParentCheckKey, 1) != 0;
}

ParentCheck* ParentCheck::InScene() {
    wl::World* world = wl::World::Current();
    return world ? world->FindFirst<ParentCheck>() : nullptr;
}

void ParentCheck::OpenLink(const std::string& url) {
    if (!Enabled()) {
        wl::Links::Open(url);
        return;
    }
    ParentCheck* check = InScene();
    if (!check || !check->isActiveAndEnabled()) {
        wl::Log::Errorf("parent check: no active check in this scene; \"{}\" is not opened", url);
        return;
    }
    check->Ask(url);
}

void ParentCheck::Ask(std::string url) {
    if (asking_) {
        wl::Log::Infof("parent check: already asking; \"{}\" is not opened", url);
        return;
    }
    if (!panel) {
        wl::Log::Errorf("ParentCheck on '{}': no panel is set; \"{}\" is not opened",
                        gameObject().Path(), url);
        return;
    }
    // A new question may come within the half second after a wrong number; the pending close would
    // otherwise hide it and drop its link.
    StopSequence("CloseAfterWrongNumber");
    // Three different numbers, so the words never read like a pattern.
    for (int i = 0; i < 3; ++i) {
        int digit = 0;
        do {
            // Redraws until the digit differs from those already drawn: the second is compared
            // with the first, the third with both.
            digit = world().random().Range(1, 10);
        } while ((i > 0 && digit == digits_[0]) || (i > 1 && digit == digits_[1]));
        digits_[static_cast<std::size_t>(i)] = digit;
    }
    url_ = std::move(url);
    entered_ = 0;
    asking_ = true;
    if (wl::Text* q = questionText.get())
        q->text = fmt::format("Grown-ups only:\ntap {}, {}, {}", kWords[digits_[0]],
                              kWords[digits_[1]], kWords[digits_[2]]);
    ShowAnswer();
    panel->SetActive(true);
    wl::Log::Info("parent check: asking");
}

void ParentCheck::DigitPressed(int digit) {
    if (!asking_) return;
    SoundManager::PlaySound("ButtonClick");
    // entered_ stays between 0 and 2 here, because the third right number closes the question and
    // resets it.
    if (digit != digits_[static_cast<std::size_t>(entered_)]) {
        wl::Log::Info("parent check: failed; the link is not opened");
        // The panel shakes its head, then closes; it takes no more numbers.
        asking_ = false;
        url_.clear();
        SoundManager::PlaySound("WrongFruitBlenderedSound");
        auto* animator = panel ? panel->GetComponent<wl::Animator>() : nullptr;
        if (animator) animator->Play("ParentCheckWrong", 0, 0);
        StartSequence(CloseAfterWrongNumber(), "CloseAfterWrongNumber");
        return;
    }
    ++entered_;
    ShowAnswer();
    if (entered_ < 3) return;
    // Copied first because Close clears url_.
    const std::string url = url_;
    wl::Log::Info("parent check: passed");
    Close();
    wl::Links::Open(url);
}

wl::Sequence ParentCheck::CloseAfterWrongNumber() {
    co_await wl::WaitRealtime(kWrongNumberSeconds);
    Close();
}

void ParentCheck::Cancel() {
    if (!asking_) return;
    wl::Log::Info("parent check: closed; the link is not opened");
    Close();
}

void ParentCheck::OnFrame() {
    if (asking_ && wl::Input::BackPressed()) Cancel();
}

void ParentCheck::Close() {
    asking_ = false;
    url_.clear();
    entered_ = 0;
    if (wl::GameObject* p = panel.get()) p->SetActive(false);
}

void ParentCheck::ShowAnswer() {
    wl::Text* a = answerText.get();
    if (!a) return;
    std::string shown;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) shown += "  ";
        // With digits 7, 2, 5 and one right tap this shows "7  _  _".
        shown += i < entered_ ? std::to_string(digits_[static_cast<std::size_t>(i)]) : "_";
    }
    a->text = shown;
}

} // namespace wardlark

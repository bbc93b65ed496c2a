/*
 * Builds, in code, the part of the main scene that the rate prompt needs, so that tests can open
 * it, count its stars and answer the number check without loading a scene. BuildRateCanvas makes
 * the objects and hands back a RateCanvas, whose pointers refer to objects in the given world and
 * are of use only while that world lives. The star lookup goes by object path, so names in the
 * builder and in Star have to change together. Two fixed dates serve checks that depend on the day
 * of the week.
 */
#pragma once
// The main scene's canvas with the rate prompt's stars and component, and the
// grown-ups' check panel beside the popups.
#include "ShellFixture.h"

#include "engine/platform/Calendar.h"
#include "game/shell/ParentCheck.h"
#include "game/shell/Rate.h"

#include <string>

namespace wardlark::test {

// Monday 6 May 2024 and the Sunday before it.
inline wl::LocalDateTime Monday() {
    wl::LocalDateTime t;
    t.year = 2024;
    t.month = 5;
    t.day = 6;
    t.hour = 10;
    return t;
}
inline wl::LocalDateTime Sunday() {
    wl::LocalDateTime t = Monday();
    t.day = 5;
    return t;
}

inline constexpr const char* kStoreUrl = "market://details?id=com.Tovrenna.Wardlark";

struct RateCanvas : ShellCanvas {
    Rate* rate = nullptr;
    ParentCheck* check = nullptr;
    wl::GameObject* checkPanel = nullptr;
    wl::Text* question = nullptr;
    wl::Text* answer = nullptr;

    // Valid for k from 1 to 5 on a canvas that has been built; the object found is used at once,
    // with no check for a missing one.
    wl::Image* Star(int k) const {
        const std::string path = "PopUpRate/AnimationHolder/Body/ContentHolder/StarsHolder/StarBG" +
                                 std::to_string(k) + "/Star" + std::to_string(k);
        return canvas->world().FindPath(path)->GetComponent<wl::Image>();
    }
    // Counts enabled images without regard to their order, so a gap between lit stars does not
    // show in the result.
    int StarsLit() const {
        int lit = 0;
        for (int k = 1; k <= 5; ++k)
            lit += Star(k)->enabled() ? 1 : 0;
        return lit;
    }
    // Taps the three numbers the check names.
    void PassCheck() const {
        for (int digit : check->Digits())
            check->DigitPressed(digit);
    }
};

inline RateCanvas
BuildRateCanvas(wl::test::TestWorld& w,
                const std::string& rateUrlAndroid =
                    "https://play.example/store/apps/details?id=com.Tovrenna.Wardlark") {
    RateCanvas r;
    ShellCanvas base = BuildCanvas(w, [&](ShellCanvas& c) {
        wl::GameObject* popup = c.PopUp("PopUpRate");
        wl::GameObject* stars = popup;
        for (const char* name : {"AnimationHolder", "Body", "ContentHolder", "StarsHolder"})
            stars = w.Object(name, stars);
        for (int k = 1; k <= 5; ++k) {
            wl::GameObject* bg = w.Object("StarBG" + std::to_string(k), stars);
            // The stars start disabled, so StarsLit gives 0 until the prompt lights some.
            w.Object("Star" + std::to_string(k), bg)->AddComponent<wl::Image>()->SetEnabled(false);
        }
        r.rate = popup->AddComponent<Rate>();
        r.rate->rateUrlAndroid = rateUrlAndroid;

        wl::GameObject* holder = w.Object("ParentCheck", c.canvas);
        r.check = holder->AddComponent<ParentCheck>();
        r.checkPanel = w.Object("Panel", holder);
        r.checkPanel->SetActive(false);
        r.question = w.Object("Question", r.checkPanel)->AddComponent<wl::Text>();
        r.answer = w.Object("Answer", r.checkPanel)->AddComponent<wl::Text>();
        r.check->panel = r.checkPanel;
        r.check->questionText = r.question;
        r.check->answerText = r.answer;
    });
    // The callback has already filled the rate and check pointers in r, so only the base part is
    // copied in; this adds the canvas and leaves those pointers as they are.
    static_cast<ShellCanvas&>(r) = base;
    return r;
}

} // namespace wardlark::test

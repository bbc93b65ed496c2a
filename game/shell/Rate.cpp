/*
 * Runs the rate prompt from a star tap to the store page. RateClicked stores the answer and starts
 * ActivateStars, which lights the stars, closes the popup through the menu manager and sends the
 * store link through ParentCheck. NoThanks stores the same answer and only closes. The link is
 * built once by RateURL and kept.
 */
#include "game/shell/Rate.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Graphic.h"
#include "game/core/GlobalVariables.h"
#include "game/core/PrefsKeys.h"
#include "game/shell/MenuManager.h"
#include "game/shell/ParentCheck.h"

namespace wardlark {

// Static, so RatePromptCheck can fill them without a Rate object at hand.
int Rate::appStartedNumber = 0;
int Rate::alreadyRated = 0;

WL_COMPONENT(Rate, 0) {
    t.Field("rateUrlAndroid", &Rate::rateUrlAndroid);
    t.Op("RateClicked", &Rate::RateClicked);
    t.Op("ActivateStars", &Rate::ActivateStars);
    t.Op("NoThanks", &Rate::NoThanks);
    t.Op("ShowRateMenu", &Rate::ShowRateMenu);
    t.Op("HideRateMenu", &Rate::HideRateMenu);
}

namespace {
constexpr double kStarSeconds = 0.5;
constexpr const char* kStarsHolder = "PopUpRate/AnimationHolder/Body/ContentHolder/StarsHolder";

// The text between the first and the second "?" of `url`; empty when there is none.
std::string StoreQuery(const std::string& url) {
    const auto first = url.find('?');
    if (first == std::string::npos) return {};
    const auto second = url.find('?', first + 1);
    // "a?id=x?b" gives "id=x": the marks are at 1 and 6, so four characters are taken from
    // position 2. Without a second mark the rest of the text is taken.
    return url.substr(first + 1,
                      second == std::string::npos ? std::string::npos : second - first - 1);
}
} // namespace

void Rate::OnFirstFrame() {
    // Builds the link early, so a bad rateUrlAndroid is logged when the scene starts and not at
    // the first tap.
    RateURL();
}

const std::string& Rate::RateURL() {
    // Later calls return the kept link, so changing rateUrlAndroid after the first call has no
    // effect.
    if (!rateURL.empty()) return rateURL;
    std::string query = StoreQuery(rateUrlAndroid);
    if (query.empty()) {
        // A link without its store query would open no app page: name the app itself.
        wl::Log::Errorf("Rate on '{}': rateUrlAndroid \"{}\" has no store query after a \"?\"; "
                        "using the app's package identifier",
                        gameObject().Path(), rateUrlAndroid);
        query = "id=" + GlobalVariables::applicationID;
    }
    rateURL = "market://details?" + query;
    return rateURL;
}

void Rate::StoreAnswer() {
    alreadyRated = 1;
    auto& prefs = wl::Preferences::Instance();
    prefs.SetInt(PrefsKeys::AlreadyRated, 1);
    prefs.Save();
}

void Rate::RateClicked(int number) {
    if (rateClicked) return;
    // Stored before the sequence starts, so the answer holds even if the sequence never reaches
    // its end.
    StoreAnswer();
    rateClicked = true;
    StartSequence(ActivateStars(number), "ActivateStars");
}

void Rate::LightStars(int number) {
    // Lights every star up to the chosen one, so 3 lights stars 1, 2 and 3. A missing star is
    // logged and the rest still light.
    for (int k = 1; k <= number; ++k) {
        const std::string path = fmt::format("{}/StarBG{}/Star{}", kStarsHolder, k, k);
        wl::GameObject* star = world().FindPath(path);
        wl::Image* image = star ? star->GetComponent<wl::Image>() : nullptr;
        if (image)
            image->SetEnabled(true);
        else
            wl::Log::Errorf("Rate: no star image at \"{}\"", path);
    }
}

void Rate::OpenStorePage() {
    ParentCheck::OpenLink(RateURL());
}

wl::Sequence Rate::ActivateStars(int number) {
    // One to three stars close the prompt before asking for the store page; four or five ask first
    // and close half a second later. Any other number lights nothing and opens nothing.
    if (number >= 1 && number <= 3) {
        LightStars(number);
        co_await wl::Wait(kStarSeconds);
        HideRateMenu(world().Find("PopUpRate"));
        OpenStorePage();
        co_await wl::NextFrame();
    } else if (number == 4 || number == 5) {
        LightStars(number);
        OpenStorePage();
        co_await wl::Wait(kStarSeconds);
        HideRateMenu(world().Find("PopUpRate"));
        co_await wl::Wait(kStarSeconds);
        co_await wl::NextFrame();
    } else {
        co_await wl::NextFrame();
    }
    // ActivateStars is also bound as an operation of its own, so a run that did not come through
    // RateClicked stores its answer here.
    StoreAnswer();
}

void Rate::NoThanks() {
    StoreAnswer();
    HideRateMenu(world().Find("PopUpRate"));
}

void Rate::ShowRateMenu() {
    if (auto* animator = GetComponent<wl::Animator>())
        animator->Play("Open", 0, 0);
    else
        wl::Log::Errorf("Rate on '{}': no Animator to play \"Open\"", gameObject().Path());
}

void Rate::HideRateMenu(wl::GameObject* menu) {
    MenuManager* manager = MenuManager::InScene();
    if (!manager) {
        wl::Log::Error("Rate: no MenuManager on \"Canvas\" to close the prompt");
        return;
    }
    // A null menu, when "PopUpRate" was not found, is passed on; ClosePopUpMenu logs it.
    manager->ClosePopUpMenu(menu);
}

} // namespace wardlark

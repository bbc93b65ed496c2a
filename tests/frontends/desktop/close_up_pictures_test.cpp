// The buttons at the top of the level's screen, above the line the tools stay
// below, show only the room behind them: no patient's close-up (the hand, its
// back, the arm and chest with its blinking eyes, the mouth) has a visible
// pixel under them or in a little room round them, at rest or at the top of a
// breath. The pictures are drawn
// as the window draws them, where the real "Level" scene puts them when their
// phase is on the screen.
#include "frontends/desktop/SvgRaster.h"

#include "../../game/content/LevelSceneFixture.h"
#include "CaseName.h"
#include "engine/core/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/level/CloseUpLife.h"
#include "game/level/PatientPicture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace wardlark::test {
namespace {

constexpr float kPixelsPerUnit = 0.5f; // half the window's own scale is plenty here
constexpr int kSeenAlpha = 24;         // fainter is the soft edge of the outline
constexpr float kRoom = 8;             // canvas units left free round each button

struct Box {
    wl::Vec2 min, max;
    wl::Vec2 size() const { return max - min; }
    wl::Vec2 center() const { return (min + max) * 0.5f; }
};

wl::Vec2 CanvasOfWorld(const wl::Vec3& world) {
    return wl::test::ScreenOfWorld(world) - wl::Vec2{360, 640};
}

Box CanvasBox(const wl::GameObject& o) {
    wl::Vec3 corners[4];
    o.GetComponent<wl::RectTransform>()->GetWorldCorners(corners);
    const wl::Vec2 a = CanvasOfWorld(corners[0]), b = CanvasOfWorld(corners[2]);
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

void ForEachBelow(wl::GameObject& root, const std::function<void(wl::GameObject&)>& visit) {
    visit(root);
    for (int i = 0; i < root.transform().childCount(); ++i)
        ForEachBelow(root.transform().GetChild(i)->gameObject(), visit);
}

const CloseUpLife* LifeOf(const wl::GameObject& o) {
    for (const wl::Transform* t = &o.transform(); t; t = t->parent())
        if (const auto* life = t->gameObject().GetComponent<CloseUpLife>()) return life;
    return nullptr;
}

// A picture as the window shows it: its pixels over its box on the canvas, and
// the breath that swells it about its close-up's pivot.
struct Shown {
    std::string name;
    Box box;
    wl::desktop::RasterImage image;
    wl::Vec2 pivot{0, 0};
    wl::Vec2 breath{1, 1};

    // The opacity (0..255) at a canvas point, with the picture swollen by `s`.
    int AlphaAt(wl::Vec2 q, wl::Vec2 s) const {
        const wl::Vec2 rest{pivot.x + (q.x - pivot.x) / s.x, pivot.y + (q.y - pivot.y) / s.y};
        const int x = static_cast<int>(std::floor((rest.x - box.min.x) * kPixelsPerUnit));
        const int y = static_cast<int>(std::floor((box.max.y - rest.y) * kPixelsPerUnit));
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
        return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
    }
};

struct Disc {
    std::string path;
    wl::Vec2 center;
    float radius;
};

class CloseUpPictures : public ::testing::TestWithParam<int> {};

TEST_P(CloseUpPictures, LeaveTheTopButtonsOverTheRoom) {
    const int patient = GetParam();
    wl::test::TestWorld w;
    LevelScene scene(w, patient);
    ASSERT_FALSE(scene.loadError) << *scene.loadError;
    ASSERT_NE(scene.level, nullptr);
    w.Frames(1);

    // The round buttons above the tools' top line, where they stand at rest, with
    // the room round them.
    const float topLine = LevelScene::CanvasOf(*scene.Find("Canvas/TopLimit")).y;
    std::vector<Disc> buttons;
    ForEachBelow(*scene.Find(kButtons), [&](wl::GameObject& o) {
        if (!o.GetComponent<wl::Button>()) return;
        const Box b = CanvasBox(o);
        if (b.center().y > topLine)
            buttons.push_back({o.Path(), b.center(), std::min(b.size().x, b.size().y) / 2 + kRoom});
    });
    ASSERT_GE(buttons.size(), 2u) << "the home and settings buttons";

    int pictures = 0;
    for (const auto& viewRef : scene.level->phasesHolder) {
        wl::GameObject& view = *viewRef;
        // Every picture of the patient in the view, each shown while it is measured.
        std::vector<wl::GameObject*> withPicture;
        ForEachBelow(view, [&](wl::GameObject& o) {
            if (o.GetComponent<PatientPicture>()) withPicture.push_back(&o);
        });
        for (wl::GameObject* o : withPicture) {
            const bool wasActive = o->activeSelf();
            view.SetActive(true);
            o->SetActive(true);
            w.Frames(1);
            const wl::Vec2 shift = LevelScene::CanvasOf(view); // from its place on the screen
            Shown shown;
            const auto& sprites = o->GetComponent<PatientPicture>()->sprites;
            ASSERT_LT(patient, static_cast<int>(sprites.size())) << o->Path();
            shown.name = sprites[static_cast<std::size_t>(patient)].name;
            const Box box = CanvasBox(*o);
            shown.box = {box.min - shift, box.max - shift};
            if (const CloseUpLife* life = LifeOf(*o)) {
                shown.pivot = LevelScene::CanvasOf(life->gameObject()) - shift;
                shown.breath = {1 + life->breathAmount * 0.4f, 1 + life->breathAmount};
            }
            o->SetActive(wasActive);
            view.SetActive(&view == scene.level->phasesHolder[0].get());

            std::string error;
            const auto doc = wl::desktop::SvgDocument::Open(
                wl::AssetCatalog::AssetsRoot() + "/sprites/" + shown.name + ".svg", &error);
            ASSERT_TRUE(doc) << error;
            const wl::Vec2 px = shown.box.size() * kPixelsPerUnit;
            auto image = doc->Rasterise(static_cast<int>(std::lround(px.x)),
                                        static_cast<int>(std::lround(px.y)), &error);
            ASSERT_TRUE(image) << error;
            shown.image = std::move(*image);
            ++pictures;

            for (const Disc& d : buttons) {
                for (const wl::Vec2 s : {wl::Vec2{1, 1}, shown.breath}) {
                    int seen = 0;
                    for (float y = -d.radius; y <= d.radius; y += 1)
                        for (float x = -d.radius; x <= d.radius; x += 1)
                            if (x * x + y * y <= d.radius * d.radius &&
                                shown.AlphaAt(d.center + wl::Vec2{x, y}, s) > kSeenAlpha)
                                ++seen;
                    EXPECT_EQ(seen, 0) << "patient " << patient << ": " << d.path << " hides "
                                       << seen << " units of " << shown.name
                                       << (s.y > 1 ? " at the top of a breath" : " at rest");
                }
            }
        }
    }
    EXPECT_GE(pictures, 5) << "the hand, its back, the arm and chest, the blink, the mouth";
}

INSTANTIATE_TEST_SUITE_P(NinePatients, CloseUpPictures, ::testing::Range(0, 9),
                         wl::test::CaseName{"Patient"});

} // namespace
} // namespace wardlark::test

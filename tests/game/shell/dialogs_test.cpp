// Picture saving and the save-picture and back-press dialogs.
#include "ShellFixture.h"

#include "engine/platform/AppData.h"
#include "engine/platform/Png.h"
#include "game/shell/DialogBackPressResult.h"
#include "game/shell/DialogSavePictureManager.h"

#include <filesystem>

#include <unistd.h>

using namespace wardlark;

namespace {

// Every pixel is the same and opaque, and only the red value varies between calls, so one pixel
// read back tells which picture a file holds.
wl::RgbaImage Filled(int size, std::uint8_t red) {
    wl::RgbaImage image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = image.At(x, y);
            p[0] = red;
            p[1] = 20;
            p[2] = 30;
            p[3] = 255;
        }
    return image;
}

// Each test gets its own folder for saved files and a fresh world. The process id in the folder
// name keeps test programs running side by side apart. Tests call Build first, as it creates the
// manager and fills the title and picture pointers.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetShellStatics();
        root = std::filesystem::temp_directory_path() /
               ("wardlark-dialogs-" + std::to_string(::getpid()));
        // An aborted run may have left a folder under a reused process id, and old files there
        // would spoil the checks on what exists.
        std::filesystem::remove_all(root);
        // Saved pictures now go below root/data. Keeping data one level under root lets a test
        // notice a file that climbed out of it.
        wl::AppData::SetOverride(root / "data");
    }
    void TearDown() override {
        wl::AppData::SetOverride({});
        std::filesystem::remove_all(root);
    }

    // The canvas with the save-picture popup and a manager object beside it.
    DialogSavePictureManager* Build(test::ShellCanvas& c) {
        // The callback adds the popup while the canvas is being built, so it is already present
        // when the canvas is complete. The result goes to the caller's c, which the tests use to
        // reach the popups.
        c = test::BuildCanvas(w, [&](test::ShellCanvas& k) {
            wl::GameObject* dialog =
                test::AddPanel(w, "PopUpDialogSavePicture", k.popUps, "PopupPanel", false);
            title = test::AddLabelAt(w, dialog,
                                     {"AnimationHolder", "Body", "HeaderHolder", "TextHeader"});
            wl::GameObject* parent =
                &dialog->transform().Find("AnimationHolder/Body")->gameObject();
            // Each round makes the new object the parent of the next, so the four names form a
            // chain and parent ends at RawImage, which receives the picture component.
            for (const char* name : {"ContentHolder", "TextBG", "PictureMask", "RawImage"})
                parent = w.Object(name, parent);
            picture = parent->AddComponent<wl::RawImage>();
        });
        // The manager sits on an object outside the canvas and is handed no popup, so it has to
        // find the dialog itself.
        return w.Object("SaveDialogs")->AddComponent<DialogSavePictureManager>();
    }

    std::filesystem::path root;
    wl::test::TestWorld w;
    wl::Text* title = nullptr;
    wl::RawImage* picture = nullptr;
};

} // namespace

TEST_F(Dialogs, SavingTwiceReplacesThePicture) {
    test::ShellCanvas c;
    DialogSavePictureManager* d = Build(c);
    ASSERT_TRUE(d->SavePicture(Filled(2, 200), "Pictures", "patient").ok);
    // Size and red value both differ from the first save. Reading back width 3 and red 90
    // therefore proves that the second picture replaced the first.
    ASSERT_TRUE(d->SavePicture(Filled(3, 90), "Pictures", "patient").ok);
    const auto file = root / "data" / "Pictures" / "patient.png";
    wl::Result<wl::RgbaImage> read = wl::Png::Read(file);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.value.width, 3);
    EXPECT_EQ(read.value.At(1, 1)[0], 90);
    // A remaining .tmp file beside the picture would mean that a save had not cleaned up after
    // itself.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    EXPECT_TRUE(w.Errors().empty());
}

TEST_F(Dialogs, NamesThatAreNotPlainNamesAreRefused) {
    test::ShellCanvas c;
    DialogSavePictureManager* d = Build(c);
    struct Case {
        const char* what;
        // These are strings with a length, not char pointers, because two cases contain a NUL. The
        // explicit length 3 keeps the characters after it, where a plain literal would end at the
        // NUL.
        std::string directory, picture;
    };
    const std::vector<Case> cases{
        {"empty picture", "Pictures", ""},
        {"picture up a folder", "Pictures", "../escape"},
        {"picture dot-dot", "Pictures", ".."},
        {"picture with a separator", "Pictures", "a/b"},
        {"picture with a backslash", "Pictures", "a\\b"},
        {"picture with NUL", "Pictures", std::string("a\0b", 3)},
        {"empty folder", "", "patient"},
        {"folder up", "..", "patient"},
        {"absolute folder", "/tmp", "patient"},
        {"folder with a separator", "a/b", "patient"},
        {"folder with NUL", std::string("P\0x", 3), "patient"},
    };
    for (const Case& k : cases) {
        // Cleared in each round, so the error found below belongs to this name and not to an
        // earlier one.
        w.ClearLog();
        const wl::Status saved = d->SavePicture(Filled(2, 1), k.directory, k.picture);
        EXPECT_FALSE(saved.ok) << k.what;
        EXPECT_FALSE(saved.error.empty()) << k.what;
        EXPECT_FALSE(w.Errors().empty()) << k.what << ": the refusal is logged";
    }
    // These are the places where the names with dots would land: "../escape" from Pictures gives
    // data/escape.png, and the folder ".." gives patient.png directly in root.
    EXPECT_FALSE(std::filesystem::exists(root / "data" / "escape.png"));
    EXPECT_FALSE(std::filesystem::exists(root / "escape.png"));
    EXPECT_FALSE(std::filesystem::exists(root / "patient.png"));
}

TEST_F(Dialogs, ShowDialogWhileAnotherPopupIsOpenSetsThePictureButKeepsItClosed) {
    test::ShellCanvas c;
    DialogSavePictureManager* d = Build(c);
    w.Frames(1);
    // Build named this object SaveDialogs; the manager has renamed it by the end of the first
    // frame.
    EXPECT_EQ(d->gameObject().name, "DialogSavePictureManager");
    c.manager->ShowPopUpMenu(c.PopUp("PopUpMessage"));
    wl::Texture shot;
    shot.name = "screenshot";
    d->ShowDialog("Your picture", shot);
    EXPECT_EQ(picture->texture.name, "screenshot");
    EXPECT_EQ(title->text, "Your picture");
    // The state records that the dialog was asked for, not that it is visible: it is true while
    // the popup stays inactive.
    EXPECT_TRUE(d->dialogState);
    EXPECT_FALSE(c.PopUp("PopUpDialogSavePicture")->activeSelf());

    // With nothing open it shows.
    c.manager->ClosePopUpMenu(c.PopUp("PopUpMessage"));
    // Gives the closing popup time to finish; until then it could still count as open and keep the
    // dialog away.
    w.Seconds(1.3);
    d->ShowDialog("Again", shot);
    EXPECT_TRUE(c.PopUp("PopUpDialogSavePicture")->activeSelf());
}

TEST_F(Dialogs, FailureMessageAndTheBackPressRelay) {
    test::ShellCanvas c;
    DialogSavePictureManager* d = Build(c);
    w.Frames(1);
    d->WaitAndShowFailure();
    EXPECT_EQ(c.title->text, "PICTURE NOT SAVED");
    EXPECT_EQ(c.message->text, "Galery folder could not be found.");
    EXPECT_TRUE(c.PopUp("PopUpMessage")->activeSelf());

    // The relay gets no pointer to the manager, yet its calls change the manager's fields, so it
    // looks the manager up itself.
    auto* relay = w.Object("BackPressDialog")->AddComponent<DialogBackPressResult>();
    relay->SetResult(true);
    relay->SetState(true);
    EXPECT_TRUE(d->dialogResult);
    EXPECT_TRUE(d->dialogState);
    relay->SetState(false);
    EXPECT_FALSE(d->dialogState);

    w.world().Destroy(&d->gameObject());
    // Runs a frame so that the destruction has taken effect. The relay must then report the absent
    // manager instead of using the destroyed one.
    w.Frames(1);
    relay->SetResult(false);
    EXPECT_TRUE(w.ErrorContains("no DialogSavePictureManager"));
}

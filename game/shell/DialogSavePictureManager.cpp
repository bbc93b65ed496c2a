/*
 * Shows the save-picture dialog and writes pictures as PNG files into the app data folder.
 * OnCreate finds the dialog's parts once, ShowDialog fills them and opens the popup through the
 * MenuManager, and the buttons report back through the two flags, dialogState and dialogResult.
 * SavePicture stands apart from the dialog: it neither reads nor changes the flags.
 */
#include "game/shell/DialogSavePictureManager.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AppData.h"
#include "engine/platform/Png.h"
#include "engine/ui/Graphic.h"
#include "game/shell/MenuManager.h"

namespace wardlark {

WL_COMPONENT(DialogSavePictureManager, 0) {
    t.Field("dialogState", &DialogSavePictureManager::dialogState);
    t.Field("dialogResult", &DialogSavePictureManager::dialogResult);
    t.Op("SetDialogResult", &DialogSavePictureManager::SetDialogResult);
    t.Op("SetDialogState", &DialogSavePictureManager::SetDialogState);
    t.Op("WaitAndShowFailure", &DialogSavePictureManager::WaitAndShowFailure);
}

namespace {
constexpr const char* kDialog = "Canvas/PopUps/PopUpDialogSavePicture";
constexpr const char* kContent = "Canvas/PopUps/PopUpDialogSavePicture/AnimationHolder/Body/"
                                 "ContentHolder/TextBG/PictureMask/RawImage";
constexpr const char* kTitle =
    "Canvas/PopUps/PopUpDialogSavePicture/AnimationHolder/Body/HeaderHolder/TextHeader";

// Gives null both when the path leads to no object and when the object lacks the component, so
// callers need a single test.
template <class T> T* ComponentAt(wl::World& world, const char* path) {
    wl::GameObject* object = world.FindPath(path);
    return object ? object->GetComponent<T>() : nullptr;
}

// The text in forWhat completes the log line, so it should read as an action, such as "show the
// dialog".
MenuManager* Manager(const char* forWhat) {
    MenuManager* manager = MenuManager::InScene();
    if (!manager)
        wl::Log::Errorf("DialogSavePictureManager: no MenuManager on \"Canvas\" to {}", forWhat);
    return manager;
}
} // namespace

// Parts that are missing are not reported here; ShowDialog logs them when it needs them.
void DialogSavePictureManager::OnCreate() {
    savePictureDialog = world().FindPath(kDialog);
    dialogContent = ComponentAt<wl::RawImage>(world(), kContent);
    dialogTitle = ComponentAt<wl::Text>(world(), kTitle);
    // DialogBackPressResult looks the manager up by this exact name, so the object is renamed
    // whatever it was called in the scene.
    gameObject().name = "DialogSavePictureManager";
}

void DialogSavePictureManager::SetDialogResult(bool result) {
    dialogResult = result;
}

void DialogSavePictureManager::SetDialogState(bool state) {
    dialogState = state;
}

// Each missing part is logged and skipped on its own, so a dialog without a title label still
// shows its picture. The picture and title are set before the popup is opened, so it does not
// appear with the previous content.
void DialogSavePictureManager::ShowDialog(std::string title, wl::Texture content) {
    if (wl::RawImage* display = dialogContent.get())
        display->texture = std::move(content);
    else
        wl::Log::Errorf("DialogSavePictureManager: no picture display at \"{}\"", kContent);
    if (wl::Text* label = dialogTitle.get())
        label->text = std::move(title);
    else
        wl::Log::Errorf("DialogSavePictureManager: no title label at \"{}\"", kTitle);
    if (MenuManager* manager = Manager("show the dialog")) {
        if (wl::GameObject* dialog = savePictureDialog.get())
            manager->ShowPopUpMenu(dialog);
        else
            wl::Log::Errorf("DialogSavePictureManager: no popup at \"{}\"", kDialog);
    }
    // Set even when a part or the MenuManager was missing; in this class only SetDialogState can
    // make it false again.
    dialogState = true;
}

// Checks the name, makes the folder if needed, encodes, then writes; the first failure ends the
// work and is returned. The set of forbidden characters is built with an explicit length of 3,
// because its last one is a null character, at which a plain C string would end.
wl::Status DialogSavePictureManager::SavePicture(const wl::RgbaImage& texture,
                                                 const std::string& directoryName,
                                                 const std::string& pictureName) {
    // The names come from callers and become a path: AppData refuses anything
    // but plain names, so the file stays inside the data folder. A picture
    // name that is refused here would also be refused there; checking it first
    // keeps a bad name from creating the folder.
    if (pictureName.empty() ||
        pictureName.find_first_of(std::string("/\\\0", 3)) != std::string::npos ||
        pictureName == "." || pictureName == "..") {
        wl::Status refused = wl::Status::Failure("save picture: the picture name \"" + pictureName +
                                                 "\" is not a plain name");
        wl::Log::Error(refused.error);
        return refused;
    }
    if (!wl::AppData::DirectoryExists(directoryName)) {
        // Nothing is logged here for a folder that cannot be made; the caller learns of it from
        // the returned status.
        if (wl::Status created = wl::AppData::CreateDirectory(directoryName); !created.ok)
            return created;
    }
    // Encoded fully in memory before the write, so a picture that cannot be encoded leaves no file
    // behind.
    wl::Result<std::string> png = wl::Png::Encode(texture);
    if (!png.ok) {
        wl::Log::Error("save picture: " + png.error);
        return png;
    }
    // The extension is added here, so callers pass "cat" to get "cat.png".
    return wl::AppData::WriteFileIn(directoryName, pictureName + ".png", png.value);
}

// Shows its message at once, without a delay, and uses the MenuManager's general message popup
// rather than this class's own dialog, so the flags stay as they are.
void DialogSavePictureManager::WaitAndShowFailure() {
    if (MenuManager* manager = Manager("show the failure")) {
        manager->ShowPopUpDialogTitleText("PICTURE NOT SAVED");
        manager->ShowPopUpDialogCustomMessageText("Galery folder could not be found.");
    }
}

} // namespace wardlark
